// SPDX-License-Identifier: MIT
// The reply scanner's parts, shared by its files (the shapes of a number, fractions,
// length units, exact scaling, integer and real replies, the read-whole verdicts)
// and by nothing else.
#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "numtext/characters.h"
#include "numtext/double_limits.h"
#include "numtext/scan.h"

namespace numtext::scanning {

using Kind = ScanTarget::Kind;

// ---- Characters and texts

// White space as the C locale has it.
inline bool is_space(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}
inline bool is_blank(char c) {
  return c == ' ' || c == '\t';
}
constexpr bool is_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
constexpr char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string_view skip_space(std::string_view text) {
  while (!text.empty() && is_space(text.front())) {
    text.remove_prefix(1);
  }
  return text;
}

inline std::string_view skip_blanks(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) {
    text.remove_prefix(1);
  }
  return text;
}

// Removes an optional '+' or '-' from the front of `text`; tells whether it was '-'.
inline bool take_sign(std::string_view& text) {
  if (text.empty() || (text.front() != '+' && text.front() != '-')) return false;
  const bool negative = text.front() == '-';
  text.remove_prefix(1);
  return negative;
}

inline std::string_view leading_digits(std::string_view text) {
  std::size_t size = 0;
  while (size < text.size() && is_digit(text[size])) {
    ++size;
  }
  return text.substr(0, size);
}

// An exponent or a count far beyond any number a reply can hold in range; sums and
// differences of such values stay exact in 64 bits.
inline constexpr std::int64_t kFar = std::int64_t{1} << 60;

// A signed decimal exponent text ("-6", "+3", "12") as a number, held at ±kFar
// when it is larger than that.
inline std::int64_t far_limited_exponent(std::string_view text) {
  const bool negative = take_sign(text);
  std::int64_t exponent = 0;
  for (const char c : text) {
    exponent = exponent > kFar / 10 ? kFar : std::min(exponent * 10 + (c - '0'), kFar);
  }
  return negative ? -exponent : exponent;
}

inline std::string_view trimmed(std::string_view text) {
  text = skip_space(text);
  while (!text.empty() && is_space(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

// ---- The shape of a number (reply_shape.cpp)

// The digits of a number as one integer, gathered while its shape is read, so that
// the common reply's digits are walked once. Exact while there are at most 19
// significant digits (every 19-digit integer is below 2^64): leading zeros add nothing.
struct GatheredDigits {
  bool gathered = false;  // false: a grouping or a decimal comma, whose digits are not
  std::uint64_t value = 0;
};

// The digits at the front of `text`, each added to `digits` as it is passed.
inline std::string_view gathered_digits(std::string_view text, GatheredDigits& digits) {
  std::uint64_t value = digits.value;
  std::size_t size = 0;
  for (; size < text.size(); ++size) {
    // Unsigned, so that one comparison tells a digit: any other byte is above 9.
    const unsigned digit = static_cast<unsigned char>(text[size]) - unsigned{'0'};
    if (digit > 9) break;
    value = value * 10 + digit;
  }
  digits.value = value;
  return {text.data(), size};
}

// What the front of a reply (after its sign) holds as a number, before it is read
// as one: where its parts stand, and which of the kit's shapes it has.
struct NumberShape {
  bool found = false;               // digits, with an optional point or decimal comma and exponent
  bool no_value = false;            // commas that could mean numbers of different size
  bool two_exponents = false;       // "1e3 E3": a thousand, or a million? No value for a real
  std::string_view integer_digits;  // with their commas when grouped
  std::string_view decimals;        // the digits after the point or the decimal comma
  std::string_view exponent;        // the exponent's sign and digits; empty for none
  bool grouped = false;
  std::size_t groups = 0;  // the commas of a grouping
  bool point = false;      // a decimal point stands after the integer digits
  bool decimal_comma = false;
  bool engineering = false;  // the exponent stands after blanks, as " E3"
  std::size_t size = 0;      // the characters of the reply the number takes
  GatheredDigits digits;     // of `integer_digits` and `decimals`, for a plain number

  // A number the C library's reading takes as it stands.
  bool plain() const { return !grouped && !decimal_comma && !engineering; }
};

NumberShape number_shape(std::string_view text);

// A length unit's measure: its length in ten-thousandths of a millimetre, in which
// every unit a reply may name is a whole count (an inch is 254,000).
using UnitMeasure = std::uint32_t;

// A length unit at the front of `text`: its measure, and the characters it takes
// with the one "." a name may have after it ("in.").
struct UnitAt {
  UnitMeasure measure;
  std::size_t size;
};

// A unit looked for after a number, kept so that the judgement of what follows the
// number takes it as found rather than looking again. Held in 8 bytes, as a reply's
// every reading carries it: a unit takes at most a dozen characters.
struct UnitLookup {
  bool done = false;
  std::uint8_t size = 0;  // the unit's characters; 0: no unit there
  UnitMeasure measure = 0;

  static UnitLookup of(std::optional<UnitAt> unit) {
    if (!unit) return {.done = true, .size = 0, .measure = 0};
    return {.done = true, .size = static_cast<std::uint8_t>(unit->size), .measure = unit->measure};
  }
  std::optional<UnitAt> unit() const {
    if (size == 0) return std::nullopt;
    return UnitAt{.measure = measure, .size = size};
  }
};

// What the scan of a number found: today's reading, and what stands where.
struct Scanned {
  int result = kScanNoMatch;
  Unread unread = Unread::none;  // a fault of the number itself
  std::size_t begin = 0;         // where the number starts in the reply, its sign included
  std::size_t end = 0;           // where it ends; the unit and the rest follow
  bool one_group = false;        // a single thousands group and no point: "1,125"
  bool as_fraction = false;      // a fraction or a mixed number
  UnitLookup unit;               // the unit after the number, when it was looked for
};

// The reply after its white space and sign, and where that stands in it.
struct NumberStart {
  std::string_view text;
  bool negative = false;
  std::size_t sign_at = 0;
};

NumberStart number_start(std::string_view reply);
void note_shape(const NumberShape& shape, std::size_t text_at, Scanned& scanned);

// ---- Fractions (fraction_reply.cpp)

// The fraction slash U+2044, which a word processor puts in "3⁄16": it reads as "/".
inline constexpr std::string_view kFractionSlash = "\xe2\x81\x84";

inline bool starts_with_slash(std::string_view text) {
  return text.starts_with('/') || text.starts_with(kFractionSlash);
}

struct Fraction {
  bool has_value = false;  // false for a zero denominator or a part beyond 32 bits
  bool zero_divisor = false;
  std::uint64_t numerator = 0;
  std::uint32_t denominator = 0;
  std::size_t size = 0;  // the characters of the reply it takes
  // A mixed number that is none a person writes: its fraction is 1 or more ("1 3/2",
  // a slip for 1 3/32?), or has a sign of its own ("2 -1/2": 2.5, or 1.5?). Such a
  // reply is not read whole; its start, the integer part, takes `integer_part_size`.
  bool improper = false;
  bool signed_part = false;
  std::size_t integer_part_size = 0;
};

// Reads a fraction from the start of an unsigned reply: "N/D", or an integer part W
// and then N/D, separated by blanks ("1 1/2") or by one hyphen right after W ("1-1/2",
// "1- 1/2"), or a vulgar fraction for N/D. Nothing when the reply does not have one
// of these shapes.
std::optional<Fraction> read_fraction_at(std::string_view text);

// Whether `text` may start a fraction: with a vulgar fraction, or with digits that go
// on with a slash, a vulgar fraction, blanks or a hyphen. A number followed by
// anything else (a point, a comma, its end), the common reply, is none.
inline bool may_start_fraction(std::string_view text) {
  if (text.empty()) return false;
  if (text.front() == '\xc2' || text.front() == '\xe2') return true;
  const std::size_t digits = leading_digits(text).size();
  if (digits == 0 || digits == text.size()) return false;
  switch (text[digits]) {
    case '/':
    case ' ':
    case '\t':
    case '-':
    case '\xc2':
    case '\xe2':
      return true;
    default:
      return false;
  }
}

// read_fraction_at(), tried only where a fraction may start: the common reply, a
// decimal number, is told apart in a few instructions.
inline std::optional<Fraction> read_fraction(std::string_view text) {
  if (!may_start_fraction(text)) return std::nullopt;
  return read_fraction_at(text);
}

// Whether `text` starts with a vulgar fraction.
bool starts_with_vulgar_fraction(std::string_view text);

// ---- Length units (length_units.cpp)

bool same_letters(std::string_view a, std::string_view b);
// A length unit's measure by its name in any letter case.
std::optional<UnitMeasure> unit_measure(std::string_view name);
// The word at the front of `text`: ASCII letters and characters beyond ASCII.
std::size_t word_size(std::string_view text);

std::optional<UnitAt> unit_at(std::string_view text);
// Whether a text that starts with `c` may start with a unit: false for a comma, a
// digit, an "e" and every other byte no unit name or mark starts with.
bool may_start_a_unit(char c);
// The unit unit_at() finds at the front of `text` where nothing but white space
// follows it; nothing for a text that holds anything else. The word is walked once,
// and looked up only when its shape (one "." after it or none, then white space) fits.
std::optional<UnitAt> unit_alone_at(std::string_view text);

// The exact factor from the unit of a reply to the unit of its question.
struct UnitFactor {
  std::uint32_t numerator = 1;
  std::uint32_t denominator = 1;
};

// The factor from a length unit of measure `from` to one of measure `to`, both the table's.
UnitFactor unit_factor(UnitMeasure from, UnitMeasure to);

struct UnitReading {
  bool no_value = false;
  std::optional<UnitFactor> conversion;  // none: the number reads as it stands
  UnitLookup lookup;                     // the unit after the number's blanks
};

UnitReading unit_after(std::string_view after, UnitMeasure question);

// Whether a question's unit text may name a metric length: false when its first
// letter starts no metric unit's name, as "in" and "ft" do, which tells it without
// a lookup.
bool may_be_metric(std::string_view unit);

// The question's unit as its replies are read by it: its measure when it is a length,
// whether that is metric, and its text.
ClassifiedUnit classified_unit(std::string_view unit);

// ---- Exact scaling (exact_scaling.cpp)

// Significant digits kept when a number is converted: the exact value of every
// double has at most kMostExactDigits (767), of every midpoint between two doubles
// at most kMostMidpointDigits (768), so a number cut after more digits than that,
// with a digit 1 standing for what was cut, rounds as the exact value does.
inline constexpr std::size_t kKeptDigits = 800;
static_assert(kKeptDigits > static_cast<std::size_t>(kMostMidpointDigits));
// A number in one of the kit's shapes with more digits than this is no value: as
// many as the longest midpoint has.
inline constexpr auto kMostDigits = static_cast<std::size_t>(kMostMidpointDigits);

// Digits and a decimal exponent: digits × 10^exponent.
struct DecimalText {
  std::array<char, kKeptDigits + 32> text;  // the digits, then "e" and the exponent
  std::size_t digits = 0;
  std::int64_t exponent = 0;
};

std::string_view text_with_exponent(DecimalText& number);
void scale(DecimalText& number, std::uint64_t numerator, std::uint64_t denominator);
bool take_digits(const NumberShape& shape, DecimalText& number);
void take_digits(const Fraction& fraction, DecimalText& number);

// ---- Replies of a kind (integer_reply.cpp, real_reply.cpp)

Scanned scan_integer(std::string_view reply, ScanTarget target);

// A real reply, read into the Real at `address`; `question` the question's length
// unit, if it has one.
template <std::floating_point Real>
Scanned scan_real(std::string_view reply, void* address, std::optional<std::uint32_t> question);

// The direct way of the commonest replies, read in one pass: an optional sign, then
// digits with an optional point and digits ("0.1875", "12", ".5"), a fraction "N/D"
// or a mixed number "W N/D", optionally followed by a length unit ("4.76 mm",
// `3/16"`), with white space before and after. When the reply has that shape, is read
// whole and its value is one exact multiplication or division, stores it into the
// Real at `address`, fills `reading` and returns true; otherwise touches neither and
// returns false, and the full reading decides. Both give the same value and verdict
// for every reply the direct way takes. `question` is the question's unit, classified
// already.
template <std::floating_point Real>
bool read_common_reply(std::string_view reply, void* address, const ClassifiedUnit& question,
                       Reading& reading);
// The same from the unit's text, classified only when the reply needs it and then
// handed back, so that the full reading of a reply declined need not classify it again.
template <std::floating_point Real>
bool read_common_reply(std::string_view reply, void* address, std::string_view question,
                       Reading& reading, std::optional<ClassifiedUnit>& classified);

// read_reply() without the direct way: every reply by the full reading, for the
// checks that hold the two ways to one another.
Reading read_reply_fully(std::string_view reply, ScanTarget target, ReplyContext context) noexcept;
Reading read_reply_fully(std::string_view reply, ScanTarget target,
                         const ClassifiedContext& context) noexcept;

}  // namespace numtext::scanning
