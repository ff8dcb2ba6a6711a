// SPDX-License-Identifier: MIT
// The kit's one reading of a format: cf's type code, from every letter it holds,
// literal words included, and what the stages of a call take from it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "dialog/dialog.h"
#include "dialog/kit_support.h"
#include "numtext/format.h"
#include "numtext/value_types.h"
#include "terminal/output.h"

namespace dialog {

namespace {

// The letters the classification tests, each as the bit it sets when present.
constexpr unsigned kC = 1u << 0;
constexpr unsigned kS = 1u << 1;
constexpr unsigned kDI = 1u << 2;
constexpr unsigned kU = 1u << 3;
constexpr unsigned kReal = 1u << 4;
constexpr unsigned kH = 1u << 5;
constexpr unsigned kLOrCapitalL = 1u << 6;
// Not letters of the classification, but looked for in the same pass.
constexpr unsigned kPercent = 1u << 7;
constexpr unsigned kNewline = 1u << 8;

// The conversion letters and the size prefixes by the table's classes of them.
constexpr unsigned letter_bit(char c) noexcept {
  if (numtext::is_size_prefix(c)) {
    return numtext::size_class(c) == numtext::SizeClass::h ? kH : kLOrCapitalL;
  }
  switch (c) {
    case '%':
      return kPercent;
    case '\n':
      return kNewline;
    default:
      break;
  }
  switch (numtext::letter_class(c)) {
    case numtext::LetterClass::character:
      return kC;
    case numtext::LetterClass::text:
      return kS;
    case numtext::LetterClass::signed_integer:
      return kDI;
    case numtext::LetterClass::unsigned_integer:
      return kU;
    case numtext::LetterClass::real:
      return kReal;
    case numtext::LetterClass::none:
      break;
  }
  return 0;
}

// The bit of every character, looked up in one load per character of a format.
constexpr auto kLetterBits = [] {
  std::array<std::uint16_t, 256> bits{};
  for (std::size_t c = 0; c < bits.size(); ++c)
    bits[c] = static_cast<std::uint16_t>(letter_bit(static_cast<char>(c)));
  return bits;
}();

// The type code of the letters `held`: the strongest letter names the type, the
// size prefixes its width; a 'c' decides it whatever else the format holds.
constexpr std::int8_t type_code(unsigned held) noexcept {
  const auto holds = [held](unsigned letters) { return (held & letters) != 0; };
  if (holds(kC)) return kCharacter;
  using numtext::LetterClass;
  using numtext::SizeClass;
  const LetterClass letter = holds(kS)      ? LetterClass::text
                             : holds(kReal) ? LetterClass::real
                             : holds(kU)    ? LetterClass::unsigned_integer
                             : holds(kDI)   ? LetterClass::signed_integer
                                            : LetterClass::none;
  const bool h = holds(kH);
  const bool l = holds(kLOrCapitalL);
  const SizeClass size = h && l ? SizeClass::h_and_l
                         : h    ? SizeClass::h
                         : l    ? SizeClass::l
                                : SizeClass::none;
  return numtext::type_named(letter, size);
}

// The type code of every set of the letters, looked up in one load per format.
constexpr unsigned kClassifiedLetters = kC | kS | kDI | kU | kReal | kH | kLOrCapitalL;
constexpr auto kTypeCodes = [] {
  std::array<std::int8_t, kClassifiedLetters + 1> codes{};
  for (unsigned held = 0; held < codes.size(); ++held)
    codes[held] = type_code(held);
  return codes;
}();

}  // namespace

FormatLetters read_letters(std::string_view text) noexcept {
  FormatLetters format;
  format.text = text;
  // Every letter of the format counts, wherever it stands: literal words included.
  // One pass notes which letters it holds, and where its first real letter stands;
  // the rules then look at the set.
  unsigned held = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const unsigned bits = kLetterBits[static_cast<unsigned char>(text[at])];
    if ((bits & ~held & kReal) != 0) format.real_letter_at = at;
    held |= bits;
  }
  format.code = kTypeCodes[held & kClassifiedLetters];
  format.holds_percent = (held & kPercent) != 0;
  format.holds_newline = (held & kNewline) != 0;
  return format;
}

KitFormat read_format(std::string_view text) noexcept {
  KitFormat format;
  static_cast<FormatLetters&>(format) = read_letters(text);
  // The conversion: a complete format's first, or the one a bare format's leading
  // letters spell, by the formatter's own reading of a conversion.
  if (format.holds_percent) {
    std::size_t begin = 0;
    std::size_t end = 0;
    format.conversion = numtext::first_conversion(text, begin, end);
    format.conversion_at = begin;
    format.after_conversion = end;
  } else {
    // after_conversion starts at 0 and is moved past a served conversion.
    const numtext::Spelled spelled =
        numtext::read_conversion(text, format.after_conversion, format.conversion.emplace());
    format.spells_conversion = spelled != numtext::Spelled::no_letter;
    if (spelled != numtext::Spelled::served) format.conversion.reset();
  }
  return format;
}

void say_if_no_type(std::int8_t code) {
  if (code < 0) terminal::write_text(kCfErrorLine);
}

FormatLetters classify(std::string_view text) {
  const FormatLetters format = read_letters(text);
  say_if_no_type(format.code);
  return format;
}

}  // namespace dialog
