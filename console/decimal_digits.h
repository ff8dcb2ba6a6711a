// The shop's rounding of a real to decimal digits, in its two steps.
//
// First a magnitude is rounded half up, on its exact binary value, to 16 significant
// decimal digits; digits asked for beyond those 16 are zeros. Then that digit string
// is rounded to the number of digits a conversion keeps, half away from zero. Doing
// the second step on the 16 digits, not on the binary value, is what makes '%.2f' of
// 0.125 read "0.13" and '%.20f' of 0.1 read "0.10000000000000000000".
#pragma once

#include <array>

namespace console {

inline constexpr int kSignificantDigits = 16;

// A magnitude as significant digits: d0.d1d2...d15 times ten to `exponent`, every
// digit past the 16th being zero. Zero is all '0' with exponent 0.
struct DecimalDigits {
  std::array<char, kSignificantDigits> digits;  // ASCII '0'..'9'
  int exponent = 0;

  constexpr char digit(int index) const noexcept {
    return index >= 0 && index < kSignificantDigits ? digits[static_cast<unsigned>(index)] : '0';
  }
  constexpr bool is_zero() const noexcept { return digits[0] == '0'; }
};

// The first rounding: a finite, non-negative magnitude to 16 significant digits,
// half up on its exact value.
DecimalDigits round_to_significant(double magnitude) noexcept;

// The second rounding, in place: keeps the first `kept` significant digits (any
// count; none or fewer is allowed) and rounds half away from zero on the first
// dropped one. A carry out of the leading digit raises the exponent; a value that
// rounds away entirely becomes zero.
void round_half_away(DecimalDigits& value, int kept) noexcept;

}  // namespace console
