// What the kit's routines share about the texts and type codes they are given.
#pragma once

#include <cstdint>
#include <string_view>

#include "dialog/dialog.h"

namespace dialog {

// The conversion letters of a real; the first of them in a format is its conversion.
inline constexpr std::string_view kRealLetters = "eEfFgG";

// A null text is taken as the empty text.
constexpr std::string_view text_or_empty(const char* text) noexcept {
  return text == nullptr ? std::string_view() : std::string_view(text);
}

constexpr bool names_a_type(std::int8_t code) noexcept {
  return code >= kCharacter && code <= kDouble;
}

constexpr bool is_real(std::int8_t code) noexcept {
  return code == kFloat || code == kDouble;
}

}  // namespace dialog
