// SPDX-License-Identifier: MIT
// What the size prefixes and the letter of a conversion name: the type of a value,
// as the kit's type code, and the kind and width in which the formatter takes it.
// The one table of the rule, read by the formatter, by the kit's classification of a
// format and by the kit's variables.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace numtext {

// The value kinds a conversion can consume. Integers keep the shop's widths: a
// conversion without a size prefix, or with h, takes 16 bits; with l or L, 32 bits.
enum class ArgKind : std::uint8_t { int16, uint16, int32, uint32, character, real, text };

// The type codes: 0 character, 1 text, 2 and 3 the integers named with h (signed,
// unsigned), 4 and 5 the 16-bit integers, 6 and 7 the 32-bit ones, 8 float, 9
// double. A negative code names no type.
namespace type_code {
inline constexpr std::int8_t kCharacter = 0;
inline constexpr std::int8_t kText = 1;
inline constexpr std::int8_t kShort = 2;
inline constexpr std::int8_t kUnsignedShort = 3;
inline constexpr std::int8_t kInt = 4;
inline constexpr std::int8_t kUnsigned = 5;
inline constexpr std::int8_t kLong = 6;
inline constexpr std::int8_t kUnsignedLong = 7;
inline constexpr std::int8_t kFloat = 8;
inline constexpr std::int8_t kDouble = 9;
inline constexpr std::int8_t kNone = -1;
inline constexpr std::int8_t kOnlyH = -3;  // h is the only letter that names anything
}  // namespace type_code

// The conversion letters by what they name, and the size prefixes a format holds
// (l standing for l or L).
enum class LetterClass : std::uint8_t {
  none,
  character,
  text,
  signed_integer,
  unsigned_integer,
  real
};
enum class SizeClass : std::uint8_t { none, h, l, h_and_l };

// The style a real letter writes its value in: f fixed, e the exponent style, and g
// either, as the value's own exponent decides.
enum class RealStyle : std::uint8_t { none, fixed, exponent, general };

// What each character means as a conversion letter: its class, the style of a real
// letter, and whether it writes its text in capitals ("INF", "1E+03"). Every reading
// of a letter, the formatter's, the scanner's and the kit's, looks it up here. Four
// bytes, so that an entry is found by the letter's scaled index alone.
struct alignas(4) LetterMeaning {
  LetterClass letter_class = LetterClass::none;
  RealStyle style = RealStyle::none;
  bool upper = false;
};
inline constexpr auto kLetterMeanings = [] {
  std::array<LetterMeaning, 256> letters{};
  letters['c'].letter_class = LetterClass::character;
  letters['s'].letter_class = LetterClass::text;
  letters['d'].letter_class = letters['i'].letter_class = LetterClass::signed_integer;
  letters['u'].letter_class = LetterClass::unsigned_integer;
  const auto real = [&](char lower, RealStyle style) {
    const auto upper = static_cast<unsigned char>(lower - 'a' + 'A');
    letters[static_cast<unsigned char>(lower)] = {LetterClass::real, style, false};
    letters[upper] = {LetterClass::real, style, true};
  };
  real('e', RealStyle::exponent);
  real('f', RealStyle::fixed);
  real('g', RealStyle::general);
  return letters;
}();

constexpr const LetterMeaning& letter_meaning(char letter) noexcept {
  return kLetterMeanings[static_cast<unsigned char>(letter)];
}

constexpr LetterClass letter_class(char letter) noexcept {
  return letter_meaning(letter).letter_class;
}

// Whether `letter` converts a real (e E f F g G), in format texts and scan formats alike.
constexpr bool is_real_letter(char letter) noexcept {
  return letter_class(letter) == LetterClass::real;
}

// Whether a letter of `letter_class` converts a number, whose digits grouping may
// stand in: any but c and s. The numeric classes are the last three, so that this is
// one comparison.
constexpr bool is_numeric(LetterClass letter_class) noexcept {
  return letter_class >= LetterClass::signed_integer;
}
static_assert(LetterClass::signed_integer > LetterClass::text &&
              LetterClass::unsigned_integer > LetterClass::signed_integer &&
              LetterClass::real > LetterClass::unsigned_integer);

// What each character means as a size prefix: whether it is one (h, l, L), its
// class, and whether an integer letter (bare, any prefix) and a real letter ('\0',
// standing for no prefix, l and L, which take a double either way; never h) are
// served with it (the formatter's table of conversion meanings is made from it). The
// readers below ask by comparisons, which the formatter's paths run faster there
// than a load, held to the table when the program is built.
struct SizeMeaning {
  bool prefix = false;
  bool integer = false;
  bool real = false;
  SizeClass size_class = SizeClass::none;
};
inline constexpr std::string_view kSizePrefixes = "hlL";
inline constexpr auto kSizeMeanings = [] {
  std::array<SizeMeaning, 256> sizes{};
  sizes['\0'] = {.prefix = false, .integer = true, .real = true, .size_class = SizeClass::none};
  sizes['h'] = {.prefix = true, .integer = true, .real = false, .size_class = SizeClass::h};
  sizes['l'] =
      sizes['L'] = {.prefix = true, .integer = true, .real = true, .size_class = SizeClass::l};
  return sizes;
}();

constexpr bool is_size_prefix(char c) noexcept {
  return c == 'h' || c == 'l' || c == 'L';
}

// The class of one size prefix: '\0' (none), 'h', 'l' or 'L'.
constexpr SizeClass size_class(char size) noexcept {
  return size == '\0' ? SizeClass::none : size == 'h' ? SizeClass::h : SizeClass::l;
}

// The readers by comparisons say what the table says, of every character; the
// prefixes listed are the table's.
static_assert([] {
  std::size_t prefixes = 0;
  for (std::size_t c = 0; c < kSizeMeanings.size(); ++c) {
    const SizeMeaning& size = kSizeMeanings[c];
    const char character = static_cast<char>(c);
    if (is_size_prefix(character) != size.prefix ||
        (size.integer && size_class(character) != size.size_class) ||
        (size.prefix && kSizePrefixes.find(character) == std::string_view::npos)) {
      return false;
    }
    prefixes += size.prefix;
  }
  return prefixes == kSizePrefixes.size();
}());

// The type code that a letter with size prefixes names. Where a format holds
// several letters, the classification takes the strongest: c, then s, then a real
// letter, then u, then d or i.
inline constexpr std::int8_t kTypeByLetters[6][4] = {
    // none, h, l or L, h with l or L
    {type_code::kNone, type_code::kOnlyH, type_code::kText, type_code::kNone},  // no letter
    {0, 0, 0, 0},                                                               // c
    {1, 1, 1, 1},                                                               // s
    {type_code::kInt, type_code::kShort, type_code::kLong, type_code::kInt},    // d i
    {type_code::kUnsigned, type_code::kUnsignedShort, type_code::kUnsignedLong,
     type_code::kUnsigned},                                                        // u
    {type_code::kFloat, type_code::kLong, type_code::kDouble, type_code::kFloat},  // e E f F g G
};

constexpr std::int8_t type_named(LetterClass letter, SizeClass size) noexcept {
  return kTypeByLetters[static_cast<std::size_t>(letter)][static_cast<std::size_t>(size)];
}

// The kind and width of a value of each type code from 0 to 9: what the formatter
// takes it as, and how many bytes a variable of it holds (a text is the address of
// its characters, of no width of its own). A float is formatted as the double it
// widens to.
struct VariableType {
  ArgKind kind;
  std::uint8_t bytes;
};
inline constexpr VariableType kVariableTypes[10] = {
    {ArgKind::character, 1}, {ArgKind::text, 0},   {ArgKind::int16, 2}, {ArgKind::uint16, 2},
    {ArgKind::int16, 2},     {ArgKind::uint16, 2}, {ArgKind::int32, 4}, {ArgKind::uint32, 4},
    {ArgKind::real, 4},      {ArgKind::real, 8},
};

constexpr bool names_a_type(std::int8_t code) noexcept {
  return code >= type_code::kCharacter && code <= type_code::kDouble;
}

// The kind of value a letter with size prefixes names, from the two tables above
// in one lookup; nothing (std::nullopt) where they name no type.
inline constexpr auto kKindsByLetters = [] {
  std::array<std::array<std::optional<ArgKind>, 4>, 6> kinds{};
  for (std::size_t letter = 0; letter < kinds.size(); ++letter) {
    for (std::size_t size = 0; size < kinds[letter].size(); ++size) {
      const std::int8_t code = kTypeByLetters[letter][size];
      if (names_a_type(code)) kinds[letter][size] = kVariableTypes[code].kind;
    }
  }
  return kinds;
}();

constexpr std::optional<ArgKind> kind_named(LetterClass letter, SizeClass size) noexcept {
  return kKindsByLetters[static_cast<std::size_t>(letter)][static_cast<std::size_t>(size)];
}

}  // namespace numtext
