// SPDX-License-Identifier: MIT
// What the kit's routines share about the texts and type codes they are given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <type_traits>

#include "dialog/dialog.h"
#include "numtext/characters.h"
#include "numtext/format.h"
#include "numtext/rule_check.h"
#include "numtext/value_types.h"

namespace dialog {

// A null text is taken as the empty text.
constexpr std::string_view text_or_empty(const char* text) noexcept {
  return text == nullptr ? std::string_view() : std::string_view(text);
}

// A caller's format as cf reads it, in one pass over its letters: its type code and
// what else the stages of a kit call ask of its text.
struct FormatLetters {
  std::string_view text;
  // cf's type code, from every letter of the text, literal words included.
  std::int8_t code = numtext::type_code::kNone;
  bool holds_percent = false;  // a complete output format, used as it stands
  bool holds_newline = false;
  // The first real letter (e E f F g G), literal words included: a real's conversion
  // letter; npos when there is none (never for code 8 or 9).
  std::size_t real_letter_at = std::string_view::npos;

  char real_letter() const noexcept { return text[real_letter_at]; }
  // The caller's text after a real's conversion letter, which the engineering
  // rewrite and a bare format's completion carry over.
  std::string_view after_real_letter() const noexcept { return text.substr(real_letter_at + 1); }
};

// The whole of a format as the kit reads it: made once for each call of vin or vpr
// by read_format, and handed to every stage of that call, so that no stage looks at
// the format's text again. cf and ndp, which ask nothing of its conversion, take
// its letters alone.
struct KitFormat : FormatLetters {
  // What the format converts by: for one with '%', its first conversion past any
  // "%%", whose '%' stands at `conversion_at`; for a bare one, the conversion its
  // leading letters spell as after a '%' ("d" as "%d", "lf in" as "%lf" and " in").
  // Nothing when that is not a conversion the formatter serves.
  std::optional<numtext::Conversion> conversion;
  std::size_t conversion_at = 0;
  std::size_t after_conversion = 0;  // where the text after the conversion begins
  // A bare format whose leading letters reach a conversion letter, served or not:
  // false for "l" and "lbs", which name their type by cf's reading alone.
  bool spells_conversion = false;
};

// cf's reading of a format's letters.
FormatLetters read_letters(std::string_view text) noexcept;
// The kit's one reading of a format: its letters, then its conversion.
KitFormat read_format(std::string_view text) noexcept;

// cf's message, for a code that names no type.
void say_if_no_type(std::int8_t code);

// cf on a format at hand: its letters, and cf's message for a format that names no
// type.
FormatLetters classify(std::string_view text);

// What cf writes for a format that names no type.
inline constexpr std::string_view kCfErrorLine = "cf ERROR\n";

using numtext::names_a_type;

constexpr bool is_real(std::int8_t code) noexcept {
  return code == kFloat || code == kDouble;
}

// Whether the format converts the type its letters name: "%d sides" and "d sides"
// are texts by cf's reading, "d deg" a float, but convert a 16-bit integer. A format
// with "%" converts by its first conversion, a bare one by its leading letters; a
// bare one whose leading letters reach no conversion letter ("l", "lbs") converts
// the type cf's reading names.
inline bool converts_its_type(const KitFormat& format) noexcept {
  if (!names_a_type(format.code)) return false;
  if (format.conversion) {
    return numtext::takes(*format.conversion, numtext::kVariableTypes[format.code].kind);
  }
  return !format.holds_percent && !format.spells_conversion;
}

// The kit's type codes are the number texts' own: the table of what a size prefix and
// a letter name (numtext/value_types.h) gives them.
static_assert(kCharacter == numtext::type_code::kCharacter && kText == numtext::type_code::kText &&
              kShort == numtext::type_code::kShort &&
              kUnsignedShort == numtext::type_code::kUnsignedShort &&
              kInt == numtext::type_code::kInt && kUnsigned == numtext::type_code::kUnsigned &&
              kLong == numtext::type_code::kLong &&
              kUnsignedLong == numtext::type_code::kUnsignedLong &&
              kFloat == numtext::type_code::kFloat && kDouble == numtext::type_code::kDouble);

namespace detail {
// The C++ type of a variable of a kind and width in the table.
template <numtext::ArgKind kind, std::size_t bytes>
struct TypeOf;
template <>
struct TypeOf<numtext::ArgKind::character, 1> : std::type_identity<char> {};
template <>
struct TypeOf<numtext::ArgKind::text, 0> : std::type_identity<char*> {};
template <>
struct TypeOf<numtext::ArgKind::int16, 2> : std::type_identity<std::int16_t> {};
template <>
struct TypeOf<numtext::ArgKind::uint16, 2> : std::type_identity<std::uint16_t> {};
template <>
struct TypeOf<numtext::ArgKind::int32, 4> : std::type_identity<std::int32_t> {};
template <>
struct TypeOf<numtext::ArgKind::uint32, 4> : std::type_identity<std::uint32_t> {};
template <>
struct TypeOf<numtext::ArgKind::real, 4> : std::type_identity<float> {};
template <>
struct TypeOf<numtext::ArgKind::real, 8> : std::type_identity<double> {};

template <std::int8_t code>
using VariableTypeOf =
    typename TypeOf<numtext::kVariableTypes[code].kind, numtext::kVariableTypes[code].bytes>::type;
}  // namespace detail

// Calls `action` with std::type_identity<T> for the type T of a variable of `code`
// (0 to 9), as the table gives its kind and width: char, char* for a text, the
// integers in their fixed widths, float, double. The one place where a type code
// becomes a C++ type.
template <class Action>
constexpr decltype(auto) with_variable_type(std::int8_t code, Action&& action) {
  COLLET_RULE(names_a_type(code));
  using detail::VariableTypeOf;
  switch (code) {
    case kCharacter:
      return action(std::type_identity<VariableTypeOf<kCharacter>>{});
    case kText:
      return action(std::type_identity<VariableTypeOf<kText>>{});
    case kShort:
      return action(std::type_identity<VariableTypeOf<kShort>>{});
    case kUnsignedShort:
      return action(std::type_identity<VariableTypeOf<kUnsignedShort>>{});
    case kInt:
      return action(std::type_identity<VariableTypeOf<kInt>>{});
    case kUnsigned:
      return action(std::type_identity<VariableTypeOf<kUnsigned>>{});
    case kLong:
      return action(std::type_identity<VariableTypeOf<kLong>>{});
    case kUnsignedLong:
      return action(std::type_identity<VariableTypeOf<kUnsignedLong>>{});
    case kFloat:
      return action(std::type_identity<VariableTypeOf<kFloat>>{});
    default:
      return action(std::type_identity<VariableTypeOf<kDouble>>{});
  }
}

// Reads the caller's variable in its exact width.
template <class T>
T load(const void* value) noexcept {
  T loaded;
  std::memcpy(&loaded, value, sizeof loaded);
  return loaded;
}

// Calls `action` with the value of the variable of `code` at `value`, loaded in its
// own type (a text as the address of its characters). The one loader of a variable.
template <class Action>
decltype(auto) with_variable(std::int8_t code, const void* value, Action&& action) {
  return with_variable_type(code, [&]<class T>(std::type_identity<T>) -> decltype(auto) {
    if constexpr (std::is_same_v<T, char*>) {
      return action(static_cast<const char*>(value));
    } else {
      return action(load<T>(value));
    }
  });
}

// The same for a real as ndp reads it: a float for code 8, a double for any other.
template <class Action>
decltype(auto) with_real_variable(std::int8_t code, const void* value, Action&& action) {
  if (code == kFloat) return action(load<float>(value));
  return action(load<double>(value));
}

// ndp's search for a variable of `code` (a float for kFloat, else a double) and a
// real conversion letter, for the kit's routines that have classified the format
// already; 0 for a null `value` or a letter that is no real letter.
std::int16_t fewest_decimals(std::int8_t code, const void* value, char letter) noexcept;
// The same for a real at hand, as the engineering rewrite has its mantissa.
std::int16_t fewest_decimals(float value, char letter) noexcept;
std::int16_t fewest_decimals(double value, char letter) noexcept;

// The question that vin, vin_names and vin_least ask (vin.cpp), with `count` names
// for values (none for vin), and at a terminal the least value taken (vin_least;
// null for none). A plain pointer, so that the API's objects, and the ABI described
// from them, hold no library type.
void ask_question(const char* prompt, void* value, const char* fmt, double dflt, const char* unit,
                  const vin_name* names, std::size_t count, const double* least = nullptr);

}  // namespace dialog
