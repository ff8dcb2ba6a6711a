// SPDX-License-Identifier: MIT
// Decimal reals read exactly: the one reader of a real's text, for replies and for
// the display's read-back check alike.
#pragma once

#include <cstddef>
#include <string_view>

namespace numtext {

// What `read_real` found at the front of a text.
struct RealRead {
  std::size_t length = 0;  // characters of the number; 0 when the text starts with none
  bool overflow = false;   // a finite number beyond the type's range: the value is an infinity
};

// Reads the longest prefix of `text` that is a real: an optional '-', then decimal
// digits with an optional point and an optional exponent ("e" or "E", an optional
// sign, digits), or "inf", "infinity", "nan" or "nan(chars)" in any case. No white
// space is skipped, no '+' is taken, nothing is read in hexadecimal and no locale
// takes part. The value is the float or double nearest to the number however many
// digits it has, a tie going to the even one; a number below the smallest
// subnormal's half is a zero of its sign. `value` is untouched when nothing is read.
RealRead read_real(std::string_view text, double& value) noexcept;
RealRead read_real(std::string_view text, float& value) noexcept;

}  // namespace numtext
