// What the kit's routines share about the texts and type codes they are given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "dialog/dialog.h"
#include "numtext/characters.h"
#include "numtext/rule_check.h"

namespace dialog {

// The conversion letters of a real; the first of them in a format is its conversion.
using numtext::kRealLetters;

// Where a real's conversion letter stands in `format`: its first real letter, literal
// words included. npos when it holds none; a format of code 8 or 9 always holds one.
constexpr std::size_t real_letter_at(std::string_view format) noexcept {
  for (std::size_t at = 0; at < format.size(); ++at) {
    if (numtext::is_real_letter(format[at])) return at;
  }
  return std::string_view::npos;
}

// Whether `format` holds `c`. A format is a few characters: looked through in place,
// as a call to the C library's search would cost more than the search.
constexpr bool format_holds(std::string_view format, char c) noexcept {
  for (const char held : format) {
    if (held == c) return true;
  }
  return false;
}

// A null text is taken as the empty text.
constexpr std::string_view text_or_empty(const char* text) noexcept {
  return text == nullptr ? std::string_view() : std::string_view(text);
}

// The type code of `format`, as cf gives it, without cf's message for a format that
// names no type.
std::int8_t type_code(std::string_view format) noexcept;

// cf on a format at hand: its type code, and cf's message for a format that names
// no type.
std::int8_t classify(std::string_view format);

// What cf writes for a format that names no type.
inline constexpr std::string_view kCfErrorLine = "cf ERROR\n";

constexpr bool names_a_type(std::int8_t code) noexcept {
  return code >= kCharacter && code <= kDouble;
}

constexpr bool is_real(std::int8_t code) noexcept {
  return code == kFloat || code == kDouble;
}

// Calls `action` with std::type_identity<T> for the type T of a variable of `code`
// (0 to 9): char, char* for a text, the integers in their fixed widths, float, double.
// The one place where a type code becomes a C++ type.
template <class Action>
constexpr decltype(auto) with_variable_type(std::int8_t code, Action&& action) {
  COLLET_RULE(names_a_type(code));
  switch (code) {
    case kCharacter:
      return action(std::type_identity<char>{});
    case kText:
      return action(std::type_identity<char*>{});
    case kShort:
    case kInt:
      return action(std::type_identity<std::int16_t>{});
    case kUnsignedShort:
    case kUnsigned:
      return action(std::type_identity<std::uint16_t>{});
    case kLong:
      return action(std::type_identity<std::int32_t>{});
    case kUnsignedLong:
      return action(std::type_identity<std::uint32_t>{});
    case kFloat:
      return action(std::type_identity<float>{});
    default:
      return action(std::type_identity<double>{});
  }
}

// ndp's search for a variable of `code` (a float for kFloat, else a double) and a
// real conversion letter, for the kit's routines that have classified the format
// already; 0 for a null `value` or a letter that is no real letter.
std::int16_t fewest_decimals(std::int8_t code, const void* value, char letter) noexcept;
// The same for a real at hand, as the engineering rewrite has its mantissa.
std::int16_t fewest_decimals(float value, char letter) noexcept;
std::int16_t fewest_decimals(double value, char letter) noexcept;

}  // namespace dialog
