// SPDX-License-Identifier: MIT
// The characters the console layer and the kit read numbers and formats by, each
// set written once.
#pragma once

namespace numtext {

// Whether `c` is a conversion letter of a real, in format texts and scan formats alike.
constexpr bool is_real_letter(char c) noexcept {
  switch (c) {
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
      return true;
    default:
      return false;
  }
}

// A decimal digit, whatever the locale.
constexpr bool is_digit(char c) noexcept {
  return c >= '0' && c <= '9';
}

}  // namespace numtext
