// SPDX-License-Identifier: MIT
// The reply scanner's tables checked entry by entry against sources of their own: the
// vulgar fractions against the numeric values the Unicode Character Database gives
// each code point, and every length unit's spelling against the unit's definition
// (an inch is 25.4 mm, a foot 12 in, a thou 0.001 in, a micrometre 0.001 mm). A
// single wrong entry would read one reply as a number nobody typed.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>

#include "numtext/scan.h"

namespace {

// UTF-8 of one code point, made here from the code point so that the scanner's own
// byte table is not what the test compares with.
std::string utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// A reply to a real question in `unit`: read whole, and the value it stores.
struct Read {
  bool whole;
  double value;
};

Read read(const std::string& reply, const char* unit) {
  double value = -1;
  const numtext::Reading reading =
      numtext::read_reply(reply, numtext::scan_target(&value), {.unit = unit, .shown = {}});
  return {reading.whole(), value};
}

TEST(TableEntries, EachVulgarFractionIsTheUnicodeValueOfItsCodePoint) {
  // Code point, name and numeric value as the Unicode Character Database lists them.
  struct Entry {
    char32_t code_point;
    const char* name;
    int numerator;
    int denominator;
  };
  const Entry entries[] = {
      {0x00BC, "ONE QUARTER", 1, 4},    {0x00BD, "ONE HALF", 1, 2},
      {0x00BE, "THREE QUARTERS", 3, 4}, {0x2150, "ONE SEVENTH", 1, 7},
      {0x2151, "ONE NINTH", 1, 9},      {0x2152, "ONE TENTH", 1, 10},
      {0x2153, "ONE THIRD", 1, 3},      {0x2154, "TWO THIRDS", 2, 3},
      {0x2155, "ONE FIFTH", 1, 5},      {0x2156, "TWO FIFTHS", 2, 5},
      {0x2157, "THREE FIFTHS", 3, 5},   {0x2158, "FOUR FIFTHS", 4, 5},
      {0x2159, "ONE SIXTH", 1, 6},      {0x215A, "FIVE SIXTHS", 5, 6},
      {0x215B, "ONE EIGHTH", 1, 8},     {0x215C, "THREE EIGHTHS", 3, 8},
      {0x215D, "FIVE EIGHTHS", 5, 8},   {0x215E, "SEVEN EIGHTHS", 7, 8},
  };
  for (const Entry& e : entries) {
    const std::string alone = utf8(e.code_point);
    // A quotient of two small integers, divided once: the correctly rounded value of
    // the exact fraction, which is what the scanner must store.
    const double value = static_cast<double>(e.numerator) / e.denominator;
    const double mixed = static_cast<double>(2 * e.denominator + e.numerator) / e.denominator;
    for (const auto& [reply, expected] :
         {std::pair{alone, value}, std::pair{"2" + alone, mixed}, std::pair{"2 " + alone, mixed}}) {
      const Read got = read(reply, "in");
      EXPECT_TRUE(got.whole) << e.name << ": '" << reply << "'";
      EXPECT_EQ(got.value, expected) << e.name << ": '" << reply << "'";
    }
  }
}

TEST(TableEntries, EachLengthUnitSpellingHasItsUnitsSize) {
  // Every spelling the reader takes, with the size of its unit in millimetres as the
  // unit is defined. The replies below are chosen so that both conversions are exact
  // decimals: the scanner rounds once, so each must come out as the double literal.
  struct Entry {
    const char* spelling;
    double one_in_mm;     // "1 <unit>" to a question in mm
    const char* to_inch;  // this many of the unit, to a question in inches ...
    double inches;        // ... are this many inches
  };
  const Entry entries[] = {
      {"in", 25.4, "1", 1},
      {"inch", 25.4, "1", 1},
      {"inches", 25.4, "1", 1},
      {"\"", 25.4, "1", 1},
      {"''", 25.4, "1", 1},
      {"\u2033", 25.4, "1", 1},  // double prime
      {"\u201d", 25.4, "1", 1},  // right double quotation mark
      {"ft", 304.8, "1", 12},
      {"foot", 304.8, "1", 12},
      {"feet", 304.8, "1", 12},
      {"'", 304.8, "1", 12},
      {"\u2032", 304.8, "1", 12},  // prime
      {"\u2019", 304.8, "1", 12},  // right single quotation mark
      {"thou", 0.0254, "1000", 1},
      {"mil", 0.0254, "1000", 1},
      {"mils", 0.0254, "1000", 1},
      {"mm", 1, "25.4", 1},
      {"millimetre", 1, "25.4", 1},
      {"millimetres", 1, "25.4", 1},
      {"millimeter", 1, "25.4", 1},
      {"millimeters", 1, "25.4", 1},
      {"cm", 10, "2.54", 1},
      {"centimetre", 10, "2.54", 1},
      {"centimetres", 10, "2.54", 1},
      {"centimeter", 10, "2.54", 1},
      {"centimeters", 10, "2.54", 1},
      {"m", 1000, "0.0254", 1},
      {"metre", 1000, "0.0254", 1},
      {"metres", 1000, "0.0254", 1},
      {"meter", 1000, "0.0254", 1},
      {"meters", 1000, "0.0254", 1},
      {"\u00b5m", 0.001, "25400", 1},  // micro sign
      {"\u03bcm", 0.001, "25400", 1},  // Greek small mu
      {"um", 0.001, "25400", 1},
      {"micron", 0.001, "25400", 1},
      {"microns", 0.001, "25400", 1},
      {"micrometre", 0.001, "25400", 1},
      {"micrometres", 0.001, "25400", 1},
      {"micrometer", 0.001, "25400", 1},
      {"micrometers", 0.001, "25400", 1},
  };
  for (const Entry& e : entries) {
    const std::string spelling = e.spelling;
    std::string upper = spelling;
    for (char& c : upper)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    Read got = read("1 " + spelling, "mm");
    EXPECT_TRUE(got.whole) << "'1 " << spelling << "' to mm";
    EXPECT_EQ(got.value, e.one_in_mm) << "'1 " << spelling << "' to mm";

    const std::string to_inch = std::string(e.to_inch) + " " + upper;
    got = read(to_inch, "in");
    EXPECT_TRUE(got.whole) << "'" << to_inch << "' to in";
    EXPECT_EQ(got.value, e.inches) << "'" << to_inch << "' to in";
  }
}

}  // namespace
