// What the kit's routines share about the texts and type codes they are given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dialog/dialog.h"

namespace dialog {

// The conversion letters of a real; the first of them in a format is its conversion.
inline constexpr std::string_view kRealLetters = "eEfFgG";

// Where a real's conversion letter stands in `format`: its first real letter, literal
// words included. npos when it holds none; a format of code 8 or 9 always holds one.
constexpr std::size_t real_letter_at(std::string_view format) noexcept {
  return format.find_first_of(kRealLetters);
}

// A null text is taken as the empty text.
constexpr std::string_view text_or_empty(const char* text) noexcept {
  return text == nullptr ? std::string_view() : std::string_view(text);
}

// The type code of `format`, as cf gives it, without cf's message for a format that
// names no type.
std::int8_t type_code(std::string_view format) noexcept;

constexpr bool names_a_type(std::int8_t code) noexcept {
  return code >= kCharacter && code <= kDouble;
}

constexpr bool is_real(std::int8_t code) noexcept {
  return code == kFloat || code == kDouble;
}

// ndp's search for a variable of `code` (a float for kFloat, else a double) and a
// real conversion letter, for the kit's routines that have classified the format
// already; 0 for a null `value` or a letter that is no real letter.
std::int16_t fewest_decimals(std::int8_t code, const void* value, char letter) noexcept;
// The same for a real at hand, as the engineering rewrite has its mantissa.
std::int16_t fewest_decimals(float value, char letter) noexcept;
std::int16_t fewest_decimals(double value, char letter) noexcept;

}  // namespace dialog
