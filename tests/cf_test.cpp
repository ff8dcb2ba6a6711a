// SPDX-License-Identifier: MIT
// Format classification: every letter of a format counts, literal words included.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "dialog/dialog.h"
#include "numtext/scan.h"
#include "support/console_capture.h"

namespace {

using test_support::capture_stdout;

// A format and the code expected for it. The code may be negative, so a row can also stand for a
// format that names no type.
struct Case {
  const char* fmt;
  int code;
};

// Checks the code, and that "cf ERROR" is written exactly when it is negative.
void expect_classified(const Case& c) {
  SCOPED_TRACE(std::string("fmt '") + (c.fmt != nullptr ? c.fmt : "(null)") + "'");
  // No row expects 99, so a call that left the code unset would fail the comparison.
  std::int8_t code = 99;
  const std::string written = capture_stdout([&] { code = dialog::cf(c.fmt); });
  EXPECT_EQ(code, c.code);
  EXPECT_EQ(written, c.code < 0 ? "cf ERROR\n" : "");
}

TEST(Cf, PlainFormats) {
  // Only the first row names Case: the list's element type is deduced from it, and the bare braces
  // after it convert to that type.
  for (const Case& c : {Case{"d", 4},
                        {"i", 4},
                        {"u", 5},
                        {"ld", 6},
                        {"lu", 7},
                        {"hd", 2},
                        {"hi", 2},
                        {"hu", 3},
                        {"c", 0},
                        {"s", 1},
                        {"f", 8},
                        {"E", 8},
                        {"lf", 9},
                        {"le", 9},
                        {"Lf", 9},
                        {"lG", 9},
                        {"%8.3lf", 9},
                        {"%+5d", 4}}) {
    expect_classified(c);
  }
}

TEST(Cf, UnusualMixtures) {
  // The rows fit a sum: h takes 2 away and l or L adds 2, starting from -1 without a type letter.
  // So "h" gives -3, "hl" gives -1 and "hlf" gives 8 - 2 + 2 = 8.
  for (const Case& c : {Case{"hf", 6},
                        {"hlf", 8},
                        {"hld", 4},
                        {"hlu", 5},
                        {"l", 1},
                        {"L", 1},
                        {"h", -3},
                        {"hl", -1},
                        {"du", 5},
                        {"df", 8},
                        {"cs", 0}}) {
    expect_classified(c);
  }
}

TEST(Cf, FormatsNamingNoType) {
  // Upper-case C, S, D, I, U and H are no type letters; E, F, G and L are.
  for (const Case& c : {Case{"", -1}, {"x", -1}, {"X", -1}, {"o", -1}, {"%", -1}, {"CSDIUH", -1}}) {
    expect_classified(c);
  }
}

TEST(Cf, LiteralWordsCount) {
  // A later word can override the conversion: the c of "cm" turns 9 into 0, and the h of "hp"
  // lowers 4 to 2.
  for (const Case& c : {Case{"%5.2lf in", 9},
                        {"%d in", 4},
                        {"%u in", 5},
                        {"%d deg", 8},
                        {"%d ft", 8},
                        {"%lf cm", 0},
                        {"%lf lbs", 1},
                        {"%d hp", 2},
                        {"lf\n", 9}}) {
    expect_classified(c);
  }
}

TEST(Cf, NullFormatNamesNoType) {
  expect_classified({nullptr, -1});
}

// A scan format names the type cf classifies it as, and the scanner stores into that
// type alone: every conversion of a size prefix (or none) and a letter the formatter
// serves. The target kind of each type code as the kit's header documents the codes.
TEST(Cf, EveryFormatClassifiedIsScannedIntoItsType) {
  using Kind = numtext::ScanTarget::Kind;
  // A text (code 1) is no scan target.
  constexpr int kNoKind = -1;
  constexpr int kKindOfCode[10] = {
      static_cast<int>(Kind::character), kNoKind,
      static_cast<int>(Kind::int16),     static_cast<int>(Kind::uint16),
      static_cast<int>(Kind::int16),     static_cast<int>(Kind::uint16),
      static_cast<int>(Kind::int32),     static_cast<int>(Kind::uint32),
      static_cast<int>(Kind::real32),    static_cast<int>(Kind::real64),
  };
  constexpr std::array kKinds = {Kind::character, Kind::int16,  Kind::uint16, Kind::int32,
                                 Kind::uint32,    Kind::real32, Kind::real64};
  // Served: a character and a text bare, integers with any prefix, reals bare or
  // with l or L. Not served ("%hf", "%lc", "%Ls"): scanned into nothing.
  const auto served = [](char size, char letter) {
    const std::string integers = "diu";
    const std::string reals = "eEfFgG";
    if (integers.find(letter) != std::string::npos) return true;
    if (reals.find(letter) != std::string::npos) return size != 'h';
    return size == '\0';
  };
  int scanned = 0;
  for (const char size : {'\0', 'h', 'l', 'L'}) {
    for (const char letter : std::string("csdiueEfFgG")) {
      std::string format = "%";
      if (size != '\0') format += size;
      format += letter;
      SCOPED_TRACE("format '" + format + "'");
      std::int8_t code = -1;
      capture_stdout([&] { code = dialog::cf(format.c_str()); });
      const int own = served(size, letter) && code >= 0 && code <= 9 ? kKindOfCode[code] : kNoKind;
      for (const Kind kind : kKinds) {
        // Wide enough for any target; "7" reads as each kind's 7.
        alignas(double) unsigned char target[sizeof(double)] = {};
        const int result = numtext::scan("7", format, {kind, target});
        EXPECT_EQ(result,
                  own == static_cast<int>(kind) ? numtext::kScanStored : numtext::kScanNoMatch)
            << "kind " << static_cast<int>(kind);
        scanned += result == numtext::kScanStored;
      }
    }
  }
  // c; d i u alone and with each prefix; e E f F g G alone, with l and with L.
  EXPECT_EQ(scanned, 1 + 3 * 4 + 6 * 3);
}

// The conversions the scanner once refused though cf and the formatter take them.
TEST(Cf, ScanTakesEveryLetterAndPrefixTheFormatterTakes) {
  using Kind = numtext::ScanTarget::Kind;
  const struct {
    const char* format;
    Kind kind;
  } cases[] = {
      {"%i", Kind::int16},   {"%hi", Kind::int16},  {"%li", Kind::int32},  {"%Ld", Kind::int32},
      {"%Lu", Kind::uint32}, {"%Lf", Kind::real64}, {"%Le", Kind::real64},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    alignas(double) unsigned char target[sizeof(double)] = {};
    EXPECT_EQ(numtext::scan("12", c.format, {c.kind, target}), numtext::kScanStored);
  }
  std::int32_t wide = 0;
  EXPECT_EQ(numtext::scan("-70000", "%Li", numtext::scan_target(&wide)), numtext::kScanStored);
  EXPECT_EQ(wide, -70000);
  double real = 0;
  EXPECT_EQ(numtext::scan("3/16", "%LG", numtext::scan_target(&real)), numtext::kScanStored);
  EXPECT_EQ(real, 0.1875);
}

}  // namespace
