// SPDX-License-Identifier: MIT
// Format classification: every letter of a format counts, literal words included.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "dialog/dialog.h"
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

}  // namespace
