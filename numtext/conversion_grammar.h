// SPDX-License-Identifier: MIT
// The conversion grammar: what follows a '%' in a format text, and which value each
// conversion takes. Every reading of a conversion goes through it: a format text's
// when the program runs, and a literal format's when the program is built, so that
// the two can never read one text differently.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "numtext/characters.h"
#include "numtext/value_types.h"

namespace numtext {

// Width and precision above this are refused: no shop text needs them, and the cap
// keeps every count the formatter does small and exact.
inline constexpr int kMaxFieldWidth = 4095;

// What a conversion's size prefix and letter mean to the formatter, worked out once,
// when the conversion is read or made: the class of value it writes (none for a
// letter the formatter does not serve with that prefix, as "hf"), a real's style and
// capitals, and the kind of argument it takes. The layouts read this, never the
// letter again. Four bytes, so that it is filled with one load and one store.
struct alignas(4) ConversionMeaning {
  LetterClass letter_class = LetterClass::none;
  RealStyle style = RealStyle::none;
  bool upper = false;
  ArgKind kind = ArgKind::text;  // of a class other than none

  friend constexpr bool operator==(const ConversionMeaning&, const ConversionMeaning&) = default;
};
static_assert(sizeof(ConversionMeaning) == 4);

// The meaning of every letter with no size prefix, with h, and with l (L is l), from
// the tables of letters, size prefixes and the types they name, made when the
// program is built. c and s are served bare only.
inline constexpr auto kConversionMeanings = [] {
  std::array<std::array<ConversionMeaning, 256>, 3> meanings{};
  for (const char size : {'\0', 'h', 'l'}) {
    const SizeMeaning& prefix = kSizeMeanings[static_cast<unsigned char>(size)];
    for (std::size_t c = 0; c < 256; ++c) {
      const LetterMeaning& meant = kLetterMeanings[c];
      const LetterClass letter = meant.letter_class;
      const bool served =
          letter == LetterClass::signed_integer || letter == LetterClass::unsigned_integer
              ? prefix.integer
          : letter == LetterClass::real ? prefix.real
                                        : letter != LetterClass::none && !prefix.prefix;
      if (!served) continue;
      meanings[static_cast<std::size_t>(prefix.size_class)][c] = {
          .letter_class = letter,
          .style = meant.style,
          .upper = meant.upper,
          .kind = kind_named(letter, prefix.size_class).value_or(ArgKind::text)};
    }
  }
  return meanings;
}();

// The meaning of the size prefix `size` ('\0' for none, 'h', 'l' or 'L') with `letter`.
constexpr ConversionMeaning meaning_of(char size, char letter) noexcept {
  return kConversionMeanings[static_cast<std::size_t>(size_class(size))]
                            [static_cast<unsigned char>(letter)];
}

// One conversion as a format spells it after its '%': "%-08.3lf" is the flags '-'
// and '0', width 8, precision 3, size prefix 'l' and letter 'f', and what those two
// mean. A kit that knows what it formats makes one with make_conversion instead of
// writing a format text only to have it parsed again; one whose meaning was never
// filled names no letter the formatter serves, and is refused.
struct Conversion {
  bool left = false;       // '-'
  bool plus = false;       // '+'
  bool space = false;      // ' '
  bool alternate = false;  // '#'
  bool zero_pad = false;   // '0'
  int width = 0;
  int precision = -1;           // -1: none given
  char size_prefix = '\0';      // '\0', 'h', 'l' or 'L'
  char letter = '\0';           // d i u c s e E f F g G
  ConversionMeaning meaning{};  // of the size prefix and the letter

  friend constexpr bool operator==(const Conversion&, const Conversion&) = default;
};

// The conversion spelled by the flags, counts, size prefix and letter of `spelled`,
// with their meaning: `make_conversion({.precision = 4, .size_prefix = 'l', .letter = 'f'})`
// is "%.4lf". A size prefix other than none, h, l and L (the sizes an integer letter
// is served with, by the table of prefixes) means nothing.
constexpr Conversion make_conversion(Conversion spelled) noexcept {
  const bool sized = kSizeMeanings[static_cast<unsigned char>(spelled.size_prefix)].integer;
  spelled.meaning = sized ? meaning_of(spelled.size_prefix, spelled.letter) : ConversionMeaning{};
  return spelled;
}

// What a text spells as after a '%': a conversion the formatter serves; a conversion
// letter (d i u c s e E f F g G, or the '%' of "%%") that it does not serve with the
// parts before it ("hf", "5000d", "#c"); or no conversion letter at all ("l",
// "lbs", "", "x"). Flags, a width, a precision and one size prefix come before the
// letter.
enum class Spelled : std::uint8_t { served, not_served, no_letter };

namespace detail {

// ---- The conversion grammar, the one reading of what follows a '%'.

// Reads a decimal count at `at`; false when it exceeds kMaxFieldWidth.
constexpr bool read_count(const char*& at, const char* end, int& count) noexcept {
  count = 0;
  for (; at != end && is_digit(*at); ++at) {
    count = count * 10 + (*at - '0');
    if (count > kMaxFieldWidth) return false;
  }
  return true;
}

// Sets the flag that `c` names; false when it names none.
constexpr bool set_flag(Conversion& conv, char c) noexcept {
  switch (c) {
    case '-':
      return conv.left = true;
    case '+':
      return conv.plus = true;
    case ' ':
      return conv.space = true;
    case '#':
      return conv.alternate = true;
    case '0':
      return conv.zero_pad = true;
    default:
      return false;
  }
}

// The letter, its size prefix and its flags pair up as the formatter serves them
// (the meaning's class is none for a prefix the letter is not served with).
constexpr bool serves_letter(const Conversion& conv) noexcept {
  switch (conv.meaning.letter_class) {
    case LetterClass::signed_integer:
    case LetterClass::unsigned_integer:
      return !conv.alternate;
    case LetterClass::character:
      return !conv.alternate && !conv.zero_pad && conv.precision < 0;
    case LetterClass::text:
      return !conv.alternate && !conv.zero_pad;
    case LetterClass::real:
      return true;
    default:
      return false;
  }
}

// Whether the formatter serves a conversion made by a caller: a letter, size prefix
// and flags it writes, a width and a precision up to kMaxFieldWidth.
constexpr bool serves(const Conversion& conv) noexcept {
  return conv.width >= 0 && conv.width <= kMaxFieldWidth && conv.precision <= kMaxFieldWidth &&
         serves_letter(conv);
}

// The conversion at `pos` with any of its optional parts, flags, a width and a
// precision, for read_conversion below, which reads the commonest shapes itself.
constexpr Spelled read_conversion_parts(std::string_view fmt, std::size_t& pos,
                                        Conversion& conv) noexcept {
  const char* at = fmt.data() + pos;
  const char* const end = fmt.data() + fmt.size();
  // A count past kMaxFieldWidth is not served; its digits are still part of the
  // conversion's spelling.
  const auto read_whole_count = [&](int& count) {
    if (read_count(at, end, count)) return true;
    while (at != end && is_digit(*at))
      ++at;
    return false;
  };
  while (at != end && set_flag(conv, *at))
    ++at;
  bool counts_served = read_whole_count(conv.width);
  if (at != end && *at == '.') {
    ++at;
    counts_served = read_whole_count(conv.precision) && counts_served;
  }
  if (at != end && is_size_prefix(*at)) conv.size_prefix = *at++;
  if (at == end) return Spelled::no_letter;
  conv.letter = *at++;
  if (conv.letter != '%' && letter_class(conv.letter) == LetterClass::none) {
    return Spelled::no_letter;
  }
  conv.meaning = meaning_of(conv.size_prefix, conv.letter);
  const bool served = conv.letter == '%' ? conv == make_conversion({.letter = '%'})
                                         : counts_served && serves_letter(conv);
  if (!served) return Spelled::not_served;
  pos = static_cast<std::size_t>(at - fmt.data());
  return Spelled::served;
}

}  // namespace detail

// Reads the conversion spelled at `pos` (after a format's '%', or at the start of a
// bare format such as "lf") into `conv`, which starts empty: flags, a width, a
// precision, one size prefix and a letter, with their meaning, and leaves `pos`
// after it when it is served. Not served is anything the formatter does not write,
// including the flag and conversion pairings that C leaves undefined, so that no
// text is ever a guess. (hh and ll are read as the size prefix 'h' or 'l' and the
// letter 'h' or 'l', which is none.) "%%" is the letter '%' alone. The one reading
// of a conversion, for the formatter, the scanner's formats and the kit's bare
// formats alike. Constant-evaluable: a literal format is read by it when the
// program is built.
constexpr Spelled read_conversion(std::string_view fmt, std::size_t& pos,
                                  Conversion& conv) noexcept {
  const std::size_t left = fmt.size() - pos;
  // The commonest conversions, a letter alone ("d") or after a size prefix ("lf"),
  // have none of the other parts: read here, in the caller's frame.
  if (left != 0 && letter_class(fmt[pos]) != LetterClass::none) {
    conv.letter = fmt[pos++];
    conv.meaning = meaning_of('\0', conv.letter);
    return Spelled::served;
  }
  if (left >= 2 && is_size_prefix(fmt[pos]) && letter_class(fmt[pos + 1]) != LetterClass::none) {
    conv.size_prefix = fmt[pos];
    conv.letter = fmt[pos + 1];
    conv.meaning = meaning_of(conv.size_prefix, conv.letter);
    if (!detail::serves_letter(conv)) return Spelled::not_served;
    pos += 2;
    return Spelled::served;
  }
  return detail::read_conversion_parts(fmt, pos, conv);
}

namespace detail {

// Whether the conversion takes an argument of `kind`: the kind of the type its size
// prefix and letter name.
constexpr bool conversion_takes(const Conversion& conv, ArgKind kind) noexcept {
  return conv.meaning.letter_class != LetterClass::none && conv.meaning.kind == kind;
}

// A conversion with no flags and no width, as the kit's own conversions and most
// formats are: its text is the value's own characters, with no field to lay out.
constexpr bool is_direct(const Conversion& conv) noexcept {
  // The flags or'ed, not tested one after another: one test for all five.
  return conv.width == 0 &&
         (conv.left | conv.plus | conv.space | conv.alternate | conv.zero_pad) == 0;
}

}  // namespace detail
}  // namespace numtext
