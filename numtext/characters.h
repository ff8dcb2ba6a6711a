// SPDX-License-Identifier: MIT
// The characters the console layer and the kit read numbers and formats by, each
// set written once. The conversion letters and size prefixes are numtext/value_types.h's.
#pragma once

namespace numtext {

// A decimal digit, whatever the locale.
constexpr bool is_digit(char c) noexcept {
  return c >= '0' && c <= '9';
}

}  // namespace numtext
