// SPDX-License-Identifier: MIT
// Reply scanning: reads one value from the start of a reply, as sscanf does with a
// single conversion, but in the shop's widths, with no locale, type-safe, and so
// that every number text the kit writes reads back as itself.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace numtext {

// Where a scanned value goes. The conversion of the scan format must agree with it.
struct ScanTarget {
  enum class Kind : std::uint8_t { character, int16, uint16, int32, uint32, real32, real64 };
  Kind kind;
  void* address;
};

inline ScanTarget scan_target(char* v) noexcept {
  return {ScanTarget::Kind::character, v};
}
inline ScanTarget scan_target(std::int16_t* v) noexcept {
  return {ScanTarget::Kind::int16, v};
}
inline ScanTarget scan_target(std::uint16_t* v) noexcept {
  return {ScanTarget::Kind::uint16, v};
}
inline ScanTarget scan_target(std::int32_t* v) noexcept {
  return {ScanTarget::Kind::int32, v};
}
inline ScanTarget scan_target(std::uint32_t* v) noexcept {
  return {ScanTarget::Kind::uint32, v};
}
inline ScanTarget scan_target(float* v) noexcept {
  return {ScanTarget::Kind::real32, v};
}
inline ScanTarget scan_target(double* v) noexcept {
  return {ScanTarget::Kind::real64, v};
}

// What sscanf would return for one conversion.
inline constexpr int kScanStored = 1;      // a value was stored
inline constexpr int kScanNoMatch = 0;     // no value: the text does not start with one
inline constexpr int kScanEndOfText = -1;  // the text ended before the value (EOF)

// Reads one reply into `target` by the kit's reading rule, the rule of every
// numeric question and of anything else that takes a number as a person types it.
// Leading white space is skipped, an optional sign taken, and the longest number
// read; the rest of the reply is ignored. Numbers are decimal: "0x10" reads as 0.
//
//   - Digit groups as the display writes them: a first group of 1 to 3 digits that
//     does not start with 0, then groups of exactly three digits, each after one
//     comma: "65,535" is 65535, "12,345.678" is 12345.678.
//   - A decimal comma: one comma after the integer digits that does not form such
//     a grouping, in a number with no decimal point: "0,045" is 0.045, "1,2345" is
//     1.2345. An integer stops there as at a point ("6,5" is 6).
//   - Any other comma after the integer digits makes the reply no value:
//     "1,23,456", "1,,5", "1,234,5", "1,5.3", "12,345,"; so does a comma and a digit
//     right after any number ("1.234,5"). A comma followed by neither a digit nor a
//     comma ends the number like any other text: "12, 5" is 12.
//   - Reals only: engineering notation as the display writes it, the number, one
//     or more blanks, then "E" or "e", an optional sign and digits: "12.345678 E3"
//     is 12345.678, "123 E-6" 0.000123. An "E" not followed by digits is text after
//     the number ("8 each" is 8). A real that has an exponent already and then
//     another one ("1e3 E3") is no value.
//   - Reals only: a slash after a number with digit groups, a decimal comma or an
//     engineering exponent ("1,234/2", "0,5/2") is no value: a fraction is written
//     with plain integers, and the number alone would drop its divisor.
//   - Reals only: fractions "3/16", "1 1/2", "1-1/2", "-3/8" (sign for the whole value), and
//     the vulgar fractions of "Read whole" below; the fraction slash U+2044 stands
//     for "/" ("3⁄16"). A mixed number's fraction is below 1 and has no sign of its
//     own: "1 3/2", "2 -1/2" and "1 - 1/2" read as their integer part alone, and
//     are not read whole.
//   - Reals only, when `unit` is a length unit: a number (or fraction) followed,
//     with or without blanks, by another length unit is converted exactly into
//     `unit` and rounded once to the target's type: "5 mm" to an "in" question is
//     5/25.4, `3/16"` to an "mm" question 4.7625. The units, in any letter case:
//     in inch inches `"` (inch), mm millimetre(s) millimeter(s), cm centimetre(s)
//     centimeter(s), m metre(s) meter(s), ft foot feet `'` (foot), and the units
//     named under "Read whole" below; an inch is 25.4 mm exactly. The unit may
//     have one "." after it, and blanks; anything else after a unit other than
//     `unit` makes the reply no value (`5 ft 3 in`, `5'6"`).
//     A reply in `unit` itself, or with any other text after the number, is read
//     without conversion; so is every reply to a question of another unit or none.
//
// Integers are digits only, reals digits with a point and an exponent, or "inf",
// "infinity" and "nan" in any case. A number outside the range of the target
// stores nothing and counts as no value; a real between the largest finite value
// and that value as the display writes it (rounded up at 16 significant digits,
// 1.797693134862316e308 for a double) reads as the largest. A number in one of the
// shapes above (grouped, decimal comma, engineering, converted) with more than 768
// significant digits is no value. A character target takes the first character,
// a blank included. Returns what sscanf would for one conversion; nothing is
// stored unless kScanStored is returned.
int read_value(std::string_view reply, ScanTarget target, std::string_view unit = {}) noexcept;

// ---- Read whole
//
// A reply is read whole when, white space before and after aside, it is one number in
// a shape the rule above reads, optionally followed by one unit of the question's
// kind, and its value fits the target. A unit of the question's kind is any length
// unit when the question's unit is a length (for an integer target, one of the
// question's own size, as integers are never converted), else the question's own
// unit text in any letter case. The lengths include, beside those above, thou, mil,
// mils (0.001 in), um, micron(s), micrometre(s), micrometer(s) and the micro sign or
// Greek mu before "m" (0.001 mm), the marks U+2033 (inch) and U+2032 (foot), and as a
// word processor or a typewriter writes them U+201D and '' (inch), U+2019 (foot). A
// fraction may also be a Unicode vulgar fraction (U+00BC to U+00BE, U+2150 to U+215E)
// alone or after an integer part ("3/4" as "¾", "1¾", "1 ¾", "1-¾"). Replies are UTF-8.
//
// One comma followed by exactly three digits, with no point or second group ("1,125",
// "1,143 mm", "1,125e3"), is a thousands group or a decimal comma; the reply is read
// (as a group) whole only when it is exactly the text the question shows as its
// default, as a default shown reads back as itself. A first group never starts with
// 0: "0,125" is 0.125, read whole.
//
// Three numbers or more with blanks between them and nothing else ("8 3/16 0.045")
// are several answers on one line, whatever their first reads as.
//
// A fraction or mixed number with no unit ("3/16", "1 1/2", "¾") to a question in a
// metric length (mm, cm, m, µm) is not read whole either: a length written as a
// fraction is one of an inch, and nobody means 3/16 mm. With its unit ("3/16 in",
// `3/16"`) it is read whole and converted.

// Why a reply is not read whole; `none` when it is, or when it is blank.
enum class Unread : std::uint8_t {
  none,
  not_a_number,       // no number at its start, or commas that fit no reading: "o.5", "1,,5"
  left_over,          // characters after the number: "1//2", "0..5", ".1875."
  second_number,      // "3/16 0.03", "5 ft 3 in"
  word,               // "8 sides", "8mm hex"; a unit to a question that takes none
  unknown_unit,       // letters after the number to a length question: "4.76 mmm", "12abc"
  other_unit,         // a length an integer question would have to convert: "5 in" to "mm"
  out_of_range,       // "70000" to a 16-bit integer, "1e400"
  zero_divisor,       // "3/0"
  not_an_integer,     // an integer target given a fraction or decimals: "6.5", "6,5", "3/16"
  ambiguous_comma,    // "1,125": 1125 or 1.125
  too_long,           // longer than the reader takes (more than 768 significant digits)
  inch_fraction,      // a fraction with no unit to a metric question: "3/16" to "mm"
  improper_fraction,  // a mixed number whose fraction is 1 or more: "1 3/2"
  signed_fraction,    // a mixed number whose fraction has a sign: "2 -1/2", "1 - 1/2"
  several_answers,    // three numbers or more, apart: a whole job on one line, "8 3/16 0.045"
};

// A reply as the rule reads it. `result` and the value stored are what read_value
// gives (the reading of the start of the reply, used where nobody can be asked
// again); `unread` says whether the reply is read whole, and why not.
struct Reading {
  int result = kScanNoMatch;
  Unread unread = Unread::not_a_number;
  // The piece of the reply the fault is in: the word or unit after the number, what
  // is left over, for ambiguous_comma the number, its comma at `comma`, and for
  // inch_fraction the fraction.
  std::string_view part;
  std::size_t comma = 0;
  // What the number was written as, for a caller whose question gives a shape a
  // meaning of its own: a fraction or a mixed number, and the unit written after it
  // (empty for none; set for a reply read whole).
  bool as_fraction = false;
  std::string_view unit;

  bool whole() const noexcept { return result == kScanStored && unread == Unread::none; }
};

// A reading its caller decides without the scanner: a reply refused before it is
// read (too_long, with the reply as its part), or one taken as a name (kScanStored,
// none).
constexpr Reading given_reading(int result, Unread unread, std::string_view part = {}) noexcept {
  return {.result = result,
          .unread = unread,
          .part = part,
          .comma = 0,
          .as_fraction = false,
          .unit = {}};
}

// What a reply is read in the light of: its question's unit, and the text the question
// shows its default as.
struct ReplyContext {
  std::string_view unit;
  std::string_view shown;
};

// A question's unit as its replies are read by it, looked up once for all of them:
// a question may be asked again several times, and its unit does not change.
struct ClassifiedUnit {
  std::uint32_t measure = 0;  // its length in ten-thousandths of a millimetre; 0: no length
  bool metric = false;        // mm, cm, m or µm, to which a bare fraction is not read whole
  std::string_view text;      // the unit text without the white space about it
};

// A ReplyContext with its unit classified, made once per question by classified_context().
struct ClassifiedContext {
  ClassifiedUnit asked;
  std::string_view shown;
};

ClassifiedContext classified_context(ReplyContext context) noexcept;

// Reads `reply` into `target` as read_value does, and judges whether it is read whole.
// A blank reply gives kScanEndOfText and `none`. The unit text is classified only when
// the reply needs it (a plain number needs no unit); a caller that reads several
// replies to one question classifies it once and passes the ClassifiedContext.
Reading read_reply(std::string_view reply, ScanTarget target, ReplyContext context = {}) noexcept;
Reading read_reply(std::string_view reply, ScanTarget target,
                   const ClassifiedContext& context) noexcept;

// read_reply() behind a scan format, as scan() is read_value() behind one.
Reading scan_reply(std::string_view reply, std::string_view scan_fmt, ScanTarget target,
                   ReplyContext context = {}) noexcept;

// Whether `reply`, white space before and after aside, is `name` in any letter case
// (ASCII letters): a name a question takes for a value ("hex" for 6 sides).
bool is_name(std::string_view reply, std::string_view name) noexcept;

// The first of `names` (each with a `name`, which may be null) that `reply` is, as
// is_name() reads it; null for none.
template <class Named, std::size_t Extent>
const Named* find_name(std::span<const Named, Extent> names, std::string_view reply) noexcept {
  for (const Named& named : names) {
    if (named.name != nullptr && is_name(reply, named.name)) return &named;
  }
  return nullptr;
}

// What a question's unit is as a length, as read_reply() takes it: none (a reply
// then converts nothing), a length, or a metric one (mm, cm, m, µm), to which a bare
// fraction is not read whole.
enum class UnitKind : std::uint8_t { not_a_length, length, metric_length };
UnitKind unit_kind(std::string_view unit) noexcept;

// Why not, in words that go on a sentence about the reply: "is not a number".
std::string_view unread_phrase(Unread unread) noexcept;

// Why a reply is not read whole, as the pieces of a sentence about it that follow
// its subject: " could be 1125 or 1.125" for the comma's two readings, else " " and
// its unread_phrase(). The one wording of the reasons, which the notices at a
// terminal and on standard error and the command line's messages all go by.
struct UnreadReason {
  std::array<std::string_view, 7> pieces;
  std::size_t count = 0;
  std::span<const std::string_view> view() const& noexcept { return {pieces.data(), count}; }
  // Not of a temporary, which a loop over its pieces would outlive.
  std::span<const std::string_view> view() const&& = delete;
};
UnreadReason unread_reason(const Reading& reading) noexcept;

// read_value() behind a one-conversion scan format that must agree with the
// target: a '%', a size prefix or none and a letter the formatter serves with it, the
// type they name as in a format ("%c", "%d" and "%i" 16 bits wide as "%hd", "%lu"
// 32, "%f" a float, "%lf" and "%Lf" a double). Returns kScanNoMatch for any other
// scan format (one with flags, a width or a precision, "%s", "%hf") or one that does
// not agree with the target's kind; the target is then left untouched.
int scan(std::string_view reply, std::string_view scan_fmt, ScanTarget target,
         std::string_view unit = {}) noexcept;

}  // namespace numtext
