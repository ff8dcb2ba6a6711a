// The characters the console layer and the kit read numbers and formats by, each
// set written once.
#pragma once

#include <string_view>

namespace numtext {

// The conversion letters of a real, in format texts and scan formats alike.
inline constexpr std::string_view kRealLetters = "eEfFgG";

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
static_assert(is_real_letter(kRealLetters[0]) && is_real_letter(kRealLetters[5]) &&
              kRealLetters.size() == 6);

// A decimal digit, whatever the locale.
constexpr bool is_digit(char c) noexcept {
  return c >= '0' && c <= '9';
}

}  // namespace numtext
