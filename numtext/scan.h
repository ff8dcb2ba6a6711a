// Reply scanning: reads one value from the start of a reply, as sscanf does with a
// single conversion, but in the shop's widths, with no locale, type-safe, and so
// that every number text the kit writes reads back as itself.
#pragma once

#include <cstdint>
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
//     with plain whole numbers, and the number alone would drop its divisor.
//   - Reals only: fractions "3/16", "1 1/2", "1-1/2", "-3/8" (sign for the whole).
//   - Reals only, when `unit` is a length unit: a number (or fraction) followed,
//     with or without blanks, by another length unit is converted exactly into
//     `unit` and rounded once to the target's type: "5 mm" to an "in" question is
//     5/25.4, `3/16"` to an "mm" question 4.7625. The units, in any letter case:
//     in inch inches `"` (inch), mm millimetre(s) millimeter(s), cm centimetre(s)
//     centimeter(s), m metre(s) meter(s), ft foot feet `'` (foot); an inch is 25.4 mm
//     exactly. The unit may have one "." after it, and blanks; anything else after
//     a unit other than `unit` makes the reply no value (`5 ft 3 in`, `5'6"`).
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

// read_value() behind a one-conversion scan format that must agree with the
// target: "%c", "%hd", "%hu", "%d", "%u", "%ld", "%lu", or a real conversion "%e"
// "%E" "%f" "%F" "%g" "%G", alone or with "l" ("%lf"). Returns kScanNoMatch for a
// scan format not listed here or one whose conversion does not agree with the
// target's kind; the target is then left untouched.
int scan(std::string_view reply, std::string_view scan_fmt, ScanTarget target,
         std::string_view unit = {}) noexcept;

}  // namespace numtext
