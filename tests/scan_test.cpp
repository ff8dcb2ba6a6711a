// SPDX-License-Identifier: MIT
#include "numtext/scan.h"

#include "numtext/exact_ratio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace {

using numtext::kScanEndOfText;
using numtext::kScanNoMatch;
using numtext::kScanStored;
using Kind = numtext::ScanTarget::Kind;
using namespace std::string_literals;

constexpr int kUntouched = 77;  // every variable starts with this; a failed scan keeps it

// ---- Integers and characters

struct IntegerCase {
  Kind kind;
  std::string_view fmt;
  std::string reply;
  int result;
  std::int64_t value;  // the stored value; kUntouched when nothing may be stored
};

// A reply as a test name shows it: control bytes escaped, long ones shortened.
void print_case(std::string_view fmt, std::string_view reply, std::ostream* os) {
  constexpr std::size_t kShown = 40;
  *os << '"' << fmt << "\" on \"";
  for (const char c : reply.substr(0, kShown)) {
    if (std::isprint(static_cast<unsigned char>(c))) {
      *os << c;
    } else {
      *os << "\\x" << std::hex << (static_cast<unsigned char>(c) >> 4)
          << (static_cast<unsigned char>(c) & 15) << std::dec;
    }
  }
  *os << '"';
  if (reply.size() > kShown) *os << "... (" << reply.size() << " characters)";
}

void PrintTo(const IntegerCase& c, std::ostream* os) {
  print_case(c.fmt, c.reply, os);
}

template <class T>
std::pair<int, std::int64_t> scan_into(const IntegerCase& c) {
  T variable = static_cast<T>(kUntouched);
  const int result = numtext::scan(c.reply, c.fmt, numtext::scan_target(&variable));
  return {result, static_cast<std::int64_t>(variable)};
}

std::pair<int, std::int64_t> scan_integer(const IntegerCase& c) {
  switch (c.kind) {
    case Kind::character:
      return scan_into<char>(c);
    case Kind::int16:
      return scan_into<std::int16_t>(c);
    case Kind::uint16:
      return scan_into<std::uint16_t>(c);
    case Kind::int32:
      return scan_into<std::int32_t>(c);
    case Kind::uint32:
      return scan_into<std::uint32_t>(c);
    case Kind::real32:
      return scan_into<float>(c);
    case Kind::real64:
      return scan_into<double>(c);
  }
  return {};
}

class ScanInteger : public testing::TestWithParam<IntegerCase> {};

TEST_P(ScanInteger, StoresTheValueOrNothing) {
  const IntegerCase& c = GetParam();
  const auto [result, value] = scan_integer(c);
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(value, c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Int16, ScanInteger,
    testing::Values(IntegerCase{Kind::int16, "%d", "6", kScanStored, 6},
                    IntegerCase{Kind::int16, "%d", "  12abc", kScanStored, 12},
                    IntegerCase{Kind::int16, "%d", "6.5", kScanStored, 6},
                    IntegerCase{Kind::int16, "%d", " \t\n\v\f\r-5", kScanStored, -5},
                    IntegerCase{Kind::int16, "%d", "+7", kScanStored, 7},
                    IntegerCase{Kind::int16, "%d", "-0", kScanStored, 0},
                    IntegerCase{Kind::int16, "%d", "010", kScanStored, 10},
                    IntegerCase{Kind::int16, "%d", "0x1f", kScanStored, 0},
                    IntegerCase{Kind::int16, "%d", "00000000000000000000000042", kScanStored, 42},
                    IntegerCase{Kind::int16, "%d", "32767", kScanStored, 32767},
                    IntegerCase{Kind::int16, "%hd", "-32768", kScanStored, -32768},
                    IntegerCase{Kind::int16, "%d", "32768", kScanNoMatch, kUntouched},
                    IntegerCase{Kind::int16, "%hd", "-32769", kScanNoMatch, kUntouched},
                    IntegerCase{Kind::int16, "%d", "70000", kScanNoMatch, kUntouched},
                    IntegerCase{Kind::int16, "%d", "99999999999999999999999", kScanNoMatch,
                                kUntouched},
                    IntegerCase{Kind::int16, "%d", "abc", kScanNoMatch, kUntouched},
                    IntegerCase{Kind::int16, "%d", "+", kScanNoMatch, kUntouched},
                    IntegerCase{Kind::int16, "%d", "-", kScanNoMatch, kUntouched},
                    IntegerCase{Kind::int16, "%d", "- 5", kScanNoMatch, kUntouched},
                    IntegerCase{Kind::int16, "%d", "--5", kScanNoMatch, kUntouched},
                    IntegerCase{Kind::int16, "%d", "+-5", kScanNoMatch, kUntouched},
                    IntegerCase{Kind::int16, "%d",
                                "\0"
                                "5"s,
                                kScanNoMatch, kUntouched},
                    IntegerCase{Kind::int16, "%d", "", kScanEndOfText, kUntouched},
                    IntegerCase{Kind::int16, "%d", " \t ", kScanEndOfText, kUntouched}));

INSTANTIATE_TEST_SUITE_P(
    Uint16, ScanInteger,
    testing::Values(IntegerCase{Kind::uint16, "%u", "65535", kScanStored, 65535},
                    IntegerCase{Kind::uint16, "%hu", "+40000", kScanStored, 40000},
                    IntegerCase{Kind::uint16, "%u", "-0", kScanStored, 0},
                    IntegerCase{Kind::uint16, "%u", "65536", kScanNoMatch, kUntouched},
                    IntegerCase{Kind::uint16, "%u", "-1", kScanNoMatch, kUntouched},
                    IntegerCase{Kind::uint16, "%hu", "", kScanEndOfText, kUntouched}));

INSTANTIATE_TEST_SUITE_P(
    Int32, ScanInteger,
    testing::Values(IntegerCase{Kind::int32, "%ld", "2147483647", kScanStored, 2147483647},
                    IntegerCase{Kind::int32, "%ld", " -2147483648 ", kScanStored, -2147483647 - 1},
                    IntegerCase{Kind::int32, "%ld", "70000", kScanStored, 70000},
                    IntegerCase{Kind::int32, "%ld", "2147483648", kScanNoMatch, kUntouched},
                    IntegerCase{Kind::int32, "%ld", "-2147483649", kScanNoMatch, kUntouched}));

INSTANTIATE_TEST_SUITE_P(
    Uint32, ScanInteger,
    testing::Values(
        IntegerCase{Kind::uint32, "%lu", "4294967295", kScanStored, 4294967295},
        IntegerCase{Kind::uint32, "%lu", "4294967296", kScanNoMatch, kUntouched},
        IntegerCase{Kind::uint32, "%lu", "-1", kScanNoMatch, kUntouched},
        // The largest 64-bit magnitude and one past it.
        IntegerCase{Kind::uint32, "%lu", "18446744073709551615", kScanNoMatch, kUntouched},
        IntegerCase{Kind::uint32, "%lu", "18446744073709551616", kScanNoMatch, kUntouched}));

INSTANTIATE_TEST_SUITE_P(
    Character, ScanInteger,
    testing::Values(IntegerCase{Kind::character, "%c", "xyz", kScanStored, 'x'},
                    IntegerCase{Kind::character, "%c", " x", kScanStored, ' '},
                    IntegerCase{Kind::character, "%c", "\0"s, kScanStored, 0},
                    IntegerCase{Kind::character, "%c", "", kScanEndOfText, kUntouched}));

// A conversion that disagrees with the target, or a format the scanner does not
// serve, is no match even for a reply that holds a value, and even for an empty one.
INSTANTIATE_TEST_SUITE_P(
    RefusedFormats, ScanInteger,
    testing::Values(IntegerCase{Kind::int16, "%ld", "5", kScanNoMatch, kUntouched},
                    IntegerCase{Kind::int16, "%u", "5", kScanNoMatch, kUntouched},
                    IntegerCase{Kind::int16, "%c", "5", kScanNoMatch, kUntouched},
                    IntegerCase{Kind::uint16, "%d", "5", kScanNoMatch, kUntouched},
                    IntegerCase{Kind::int32, "%d", "5", kScanNoMatch, kUntouched},
                    IntegerCase{Kind::uint32, "%ld", "5", kScanNoMatch, kUntouched},
                    IntegerCase{Kind::character, "%d", "5", kScanNoMatch, kUntouched},
                    IntegerCase{Kind::real32, "%lf", "5", kScanNoMatch, kUntouched},
                    IntegerCase{Kind::real64, "%f", "5", kScanNoMatch, kUntouched},
                    IntegerCase{Kind::real64, "%d", "5", kScanNoMatch, kUntouched},
                    IntegerCase{Kind::int32, "%i", "5", kScanNoMatch, kUntouched},
                    IntegerCase{Kind::int16, "%x", "5", kScanNoMatch, kUntouched},
                    IntegerCase{Kind::int16, "%5d", "5", kScanNoMatch, kUntouched},
                    IntegerCase{Kind::int16, " %d", "5", kScanNoMatch, kUntouched},
                    IntegerCase{Kind::int16, "%d%d", "5", kScanNoMatch, kUntouched},
                    IntegerCase{Kind::int16, "d", "5", kScanNoMatch, kUntouched},
                    IntegerCase{Kind::int16, "%", "5", kScanNoMatch, kUntouched},
                    IntegerCase{Kind::int16, "", "", kScanNoMatch, kUntouched},
                    IntegerCase{Kind::int32, "%lld", "5", kScanNoMatch, kUntouched},
                    IntegerCase{Kind::real32, "%Lf", "5", kScanNoMatch, kUntouched},
                    IntegerCase{Kind::real32, "%hf", "5", kScanNoMatch, kUntouched},
                    IntegerCase{Kind::real64, "%la", "5", kScanNoMatch, kUntouched},
                    IntegerCase{Kind::character, "%s", "5", kScanNoMatch, kUntouched},
                    IntegerCase{Kind::character, "%lc", "5", kScanNoMatch, kUntouched}));

TEST(Scan, NoAddressIsNoMatch) {
  EXPECT_EQ(numtext::scan("5", "%d", {Kind::int16, nullptr}), kScanNoMatch);
  EXPECT_EQ(numtext::scan("5", "%lf", {Kind::real64, nullptr}), kScanNoMatch);
}

// ---- Reals

struct RealCase {
  std::string_view fmt;
  std::string_view reply;
  int result;
  double value;  // converted to the target type exactly or compared as a float
};

void PrintTo(const RealCase& c, std::ostream* os) {
  print_case(c.fmt, c.reply, os);
}

// Equal as values of the target, with NaN equal to NaN and the sign of a zero counted.
template <class T>
testing::AssertionResult same_real(T actual, T expected) {
  const bool same = (std::isnan(actual) && std::isnan(expected)) ||
                    (actual == expected && std::signbit(actual) == std::signbit(expected));
  if (same) return testing::AssertionSuccess();
  return testing::AssertionFailure() << std::hexfloat << actual << " is not " << expected;
}

class ScanReal : public testing::TestWithParam<RealCase> {};

TEST_P(ScanReal, StoresTheValueOrNothing) {
  const RealCase& c = GetParam();
  if (c.fmt.starts_with("%l")) {
    double variable = kUntouched;
    EXPECT_EQ(numtext::scan(c.reply, c.fmt, numtext::scan_target(&variable)), c.result);
    EXPECT_TRUE(same_real(variable, c.value));
  } else {
    float variable = kUntouched;
    EXPECT_EQ(numtext::scan(c.reply, c.fmt, numtext::scan_target(&variable)), c.result);
    EXPECT_TRUE(same_real(variable, static_cast<float>(c.value)));
  }
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Double, ScanReal,
    testing::Values(
        RealCase{"%lf", "0.1875", kScanStored, 0.1875},
        RealCase{"%lf", ".1875", kScanStored, 0.1875}, RealCase{"%lf", "5.", kScanStored, 5.0},
        RealCase{"%lf", "  6.5", kScanStored, 6.5}, RealCase{"%lf", "1e-3", kScanStored, 1e-3},
        RealCase{"%lf", "0.1", kScanStored, 0.1}, RealCase{"%lf", "12abc", kScanStored, 12.0},
        RealCase{"%lf", "+2.5E+2", kScanStored, 250.0}, RealCase{"%lf", "-.5", kScanStored, -0.5},
        RealCase{"%lf", "-0", kScanStored, -0.0}, RealCase{"%lf", "12e", kScanStored, 12.0},
        RealCase{"%lf", "1e+", kScanStored, 1.0}, RealCase{"%lf", "1e-2x", kScanStored, 0.01},
        RealCase{"%lf", "0x10", kScanStored, 0.0}, RealCase{"%lf", "inf", kScanStored, kInf},
        RealCase{"%lf", "-Infinity", kScanStored, -kInf},
        RealCase{"%lf", "infinite", kScanStored, kInf}, RealCase{"%lf", "NaN", kScanStored, kNaN},
        RealCase{"%lf", "in", kScanNoMatch, kUntouched},
        RealCase{"%lf", "abc", kScanNoMatch, kUntouched},
        RealCase{"%lf", ".", kScanNoMatch, kUntouched},
        RealCase{"%lf", "e5", kScanNoMatch, kUntouched},
        RealCase{"%lf", "-", kScanNoMatch, kUntouched},
        RealCase{"%lf", "- 1", kScanNoMatch, kUntouched},
        RealCase{"%lf", "--1", kScanNoMatch, kUntouched},
        RealCase{"%lf", "+-1", kScanNoMatch, kUntouched},
        RealCase{"%lf", "", kScanEndOfText, kUntouched},
        RealCase{"%lf", " \t\r", kScanEndOfText, kUntouched}));

// Long digit runs put the decade of a number far from what its exponent says.
const std::string kHugeWithoutExponent = "1" + std::string(400, '0');
const std::string kHugeWithNegativeExponent = kHugeWithoutExponent + "e-10";
const std::string kTinyWithoutExponent = "0." + std::string(400, '0') + "1";
const std::string kTinyWithPositiveExponent = kTinyWithoutExponent + "e10";

// Beyond the largest finite double, as the display writes it (rounded up at 16
// significant digits, 1.797693134862316e308), there is no value; below the
// smallest subnormal the nearest value is a zero of the reply's sign, from half
// the smallest subnormal down.
INSTANTIATE_TEST_SUITE_P(
    DoubleRange, ScanReal,
    testing::Values(
        RealCase{"%lf", "1.7976931348623158e308", kScanStored, std::numeric_limits<double>::max()},
        RealCase{"%lf", "1.7976931348623159e308", kScanStored, std::numeric_limits<double>::max()},
        RealCase{"%lf", "1.797693134862316e308", kScanStored, std::numeric_limits<double>::max()},
        RealCase{"%lf", "-17976931348623160000e289", kScanStored,
                 -std::numeric_limits<double>::max()},
        RealCase{"%lf", "1.7976931348623160000000000000001e308", kScanNoMatch, kUntouched},
        RealCase{"%lf", "1.7976931348623161e308", kScanNoMatch, kUntouched},
        RealCase{"%lf", "1.8e308", kScanNoMatch, kUntouched},
        RealCase{"%lf", "1e400", kScanNoMatch, kUntouched},
        RealCase{"%lf", "-1e400", kScanNoMatch, kUntouched},
        RealCase{"%lf", "1e99999999999999999999", kScanNoMatch, kUntouched},
        RealCase{"%lf", "0.00001e400", kScanNoMatch, kUntouched},
        RealCase{"%lf", "5e-324", kScanStored, std::numeric_limits<double>::denorm_min()},
        RealCase{"%lf", "2.4703282292062328e-324", kScanStored,
                 std::numeric_limits<double>::denorm_min()},
        RealCase{"%lf", "2.4703282292062327e-324", kScanStored, 0.0},
        RealCase{"%lf", "1e-400", kScanStored, 0.0}, RealCase{"%lf", "-1e-400", kScanStored, -0.0},
        RealCase{"%lf", "1e-99999999999999999999", kScanStored, 0.0},
        RealCase{"%lf", "100000000000000000000e-400", kScanStored, 0.0},
        RealCase{"%lf", "0e99999999999999999999", kScanStored, 0.0},
        RealCase{"%lf", kHugeWithoutExponent, kScanNoMatch, kUntouched},
        RealCase{"%lf", kHugeWithNegativeExponent, kScanNoMatch, kUntouched},
        RealCase{"%lf", kTinyWithoutExponent, kScanStored, 0.0},
        RealCase{"%lf", kTinyWithPositiveExponent, kScanStored, 0.0}));

INSTANTIATE_TEST_SUITE_P(
    Float, ScanReal,
    testing::Values(
        RealCase{"%f", "0.1", kScanStored, 0.1f}, RealCase{"%f", "0.1875in", kScanStored, 0.1875},
        RealCase{"%f", "-inf", kScanStored, -kInf},
        RealCase{"%f", "3.4028234663852886e38", kScanStored, std::numeric_limits<float>::max()},
        RealCase{"%f", "3.4028236e38", kScanNoMatch, kUntouched},
        RealCase{"%f", "1e39", kScanNoMatch, kUntouched},
        RealCase{"%f", "0.0000000001e49", kScanNoMatch, kUntouched},
        RealCase{"%f", "1.4e-45", kScanStored, std::numeric_limits<float>::denorm_min()},
        RealCase{"%f", "7e-46", kScanStored, 0.0}, RealCase{"%f", "-1e-46", kScanStored, -0.0},
        RealCase{"%f", "10000000000e-56", kScanStored, 0.0},
        RealCase{"%f", "", kScanEndOfText, kUntouched}));

TEST(ScanReal, EveryRealConversionLetterReads) {
  for (const char letter : std::string_view("eEfFgG")) {
    const std::string single{'%', letter};
    const std::string wide{'%', 'l', letter};
    float f = kUntouched;
    double d = kUntouched;
    EXPECT_EQ(numtext::scan("2.5", single, numtext::scan_target(&f)), kScanStored) << single;
    EXPECT_EQ(numtext::scan("2.5", wide, numtext::scan_target(&d)), kScanStored) << wide;
    EXPECT_EQ(f, 2.5f);
    EXPECT_EQ(d, 2.5);
  }
}

// 1 + 2^-24 is the midpoint between the floats 1 and 1 + 2^-23. A decimal a hair
// above it is nearest to 1 + 2^-23 as a float; its nearest double is the midpoint
// itself, so rounding through a double would land on the even float 1 instead.
TEST(ScanReal, FloatIsRoundedOnceFromTheDecimal) {
  const std::string_view reply = "1.000000059604644775390625000001";  // 1 + 2^-24 + 1e-30
  const double midpoint = 1.0 + std::ldexp(1.0, -24);
  const float above = 1.0f + std::ldexp(1.0f, -23);

  double d = 0;
  ASSERT_EQ(numtext::scan(reply, "%lf", numtext::scan_target(&d)), kScanStored);
  EXPECT_EQ(d, midpoint);
  ASSERT_EQ(static_cast<float>(midpoint), 1.0f);  // the double rounding the scan must avoid

  float f = 0;
  ASSERT_EQ(numtext::scan(reply, "%f", numtext::scan_target(&f)), kScanStored);
  EXPECT_EQ(f, above);
}

// ---- Fractions of an inch
//
// Expected values of small fractions come from the hardware's division, which
// rounds correctly when numerator and denominator are exact in the type (below
// 2^53 for a double, 2^24 for a float). The rest are worked by hand from the
// spacing of the type at the value, written in the comment of the row.

INSTANTIATE_TEST_SUITE_P(
    FractionShapes, ScanReal,
    testing::Values(
        RealCase{"%lf", "3/16", kScanStored, 3.0 / 16.0},
        RealCase{"%lf", "1/3", kScanStored, 1.0 / 3.0},
        RealCase{"%lf", "7/64", kScanStored, 7.0 / 64.0},
        RealCase{"%lf", "2 2/3", kScanStored, 8.0 / 3.0},
        RealCase{"%lf", "0003/016", kScanStored, 3.0 / 16.0},
        RealCase{"%lf", "0/5", kScanStored, 0.0}, RealCase{"%lf", "-0/5", kScanStored, -0.0},
        RealCase{"%lf", "  -3/8", kScanStored, -0.375}, RealCase{"%lf", "+3/8", kScanStored, 0.375},
        RealCase{"%lf", "1 1/2", kScanStored, 1.5}, RealCase{"%lf", "1\t 1/2", kScanStored, 1.5},
        RealCase{"%lf", "1-1/2", kScanStored, 1.5}, RealCase{"%lf", "1 1/2 in", kScanStored, 1.5},
        RealCase{"%lf", "-1 1/2", kScanStored, -1.5}, RealCase{"%lf", "-1-1/2", kScanStored, -1.5},
        RealCase{"%lf", "3 / 16", kScanStored, 3.0 / 16.0},
        RealCase{"%lf", "1 /2", kScanStored, 0.5}, RealCase{"%lf", "1/ 2", kScanStored, 0.5},
        RealCase{"%lf", "1 1 / 2", kScanStored, 1.5}, RealCase{"%lf", "1- 1/2", kScanStored, 1.5},
        RealCase{"%lf",
                 "3\xe2\x81\x84"
                 "16",
                 kScanStored, 3.0 / 16.0},  // the fraction slash
        RealCase{"%lf",
                 "1 1\xe2\x81\x84"
                 "2",
                 kScanStored, 1.5},
        // A mixed number whose fraction is 1 or more, or has a sign of its own, reads as
        // its whole number (and is not read whole).
        RealCase{"%lf", "2 5/3", kScanStored, 2.0}, RealCase{"%lf", "1 3/3", kScanStored, 1.0},
        RealCase{"%lf", "-1 3/2", kScanStored, -1.0}, RealCase{"%lf", "1 - 1/2", kScanStored, 1.0},
        RealCase{"%lf", "1 -1/2", kScanStored, 1.0},
        RealCase{"%lf", "2 -\xc2\xbd", kScanStored, 2.0},
        // The fraction ends with the denominator's digits.
        RealCase{"%lf", "1/2/3", kScanStored, 0.5},
        RealCase{"%lf", "3/16.", kScanStored, 3.0 / 16.0},
        RealCase{"%lf", "1/2.5", kScanStored, 0.5}, RealCase{"%lf", "1/2e3", kScanStored, 0.5},
        // A zero denominator is no value, also after a whole number.
        RealCase{"%lf", "5/0", kScanNoMatch, kUntouched},
        RealCase{"%lf", "1 1/0", kScanNoMatch, kUntouched},
        RealCase{"%lf", "0/0", kScanNoMatch, kUntouched},
        // Not a fraction: read as a plain number, or as nothing.
        RealCase{"%lf", "1--1/2", kScanStored, 1.0}, RealCase{"%lf", "1.5/2", kScanStored, 1.5},
        RealCase{"%lf", "1 1.5/2", kScanStored, 1.0}, RealCase{"%lf", "1/", kScanStored, 1.0},
        RealCase{"%lf", "1 1/", kScanStored, 1.0}, RealCase{"%lf", "1/-2", kScanStored, 1.0},
        RealCase{"%lf", "1-", kScanStored, 1.0}, RealCase{"%lf", "1 in", kScanStored, 1.0},
        RealCase{"%lf", "/2", kScanNoMatch, kUntouched},
        RealCase{"%lf", "- 1/2", kScanNoMatch, kUntouched},
        RealCase{"%lf", "--1/2", kScanNoMatch, kUntouched}));

INSTANTIATE_TEST_SUITE_P(
    FractionLimits, ScanReal,
    testing::Values(RealCase{"%lf", "4294967295/4294967295", kScanStored, 1.0},
                    // The largest ratio there is, (4294967295 * 4294967295 + 4294967294) /
                    // 4294967295, 2.3e-10 below 2^32, where doubles are 2^-20 apart.
                    RealCase{"%lf", "4294967295 4294967294/4294967295", kScanStored, 4294967296.0},
                    RealCase{"%lf", "4294967295 1/3", kScanStored, (4294967295.0 * 3 + 1) / 3},
                    RealCase{"%lf", "4294967296/2", kScanNoMatch, kUntouched},
                    RealCase{"%lf", "1 1/4294967296", kScanNoMatch, kUntouched},
                    RealCase{"%lf", "4294967296 1/2", kScanNoMatch, kUntouched},
                    RealCase{"%lf", "99999999999999999999999/2", kScanNoMatch, kUntouched},
                    // Doubles in [2^31, 2^32) are 2^-21 apart; 2^-22 is half of that, a tie.
                    RealCase{"%lf", "2147483648 1/4194304", kScanStored, 2147483648.0},
                    RealCase{"%lf", "2147483648 3/4194304", kScanStored, 2147483648.0 + 0x1p-20},
                    RealCase{"%lf", "2147483648 1/4194303", kScanStored, 2147483648.0 + 0x1p-21},
                    // Past 2^24 floats are 2 apart: 2^24 + 1 and 2^24 + 3 are ties.
                    RealCase{"%f", "16777217/1", kScanStored, 16777216.0},
                    RealCase{"%f", "16777219/1", kScanStored, 16777220.0},
                    RealCase{"%f", "33554433/2", kScanStored, 16777216.0},
                    RealCase{"%f", "33554435/2", kScanStored, 16777218.0},
                    RealCase{"%f", "16777217 1/4294967295", kScanStored, 16777218.0},
                    // Floats in [2^31, 2^32) are 256 apart.
                    RealCase{"%f", "4294967295 1/2", kScanStored, 4294967296.0},
                    RealCase{"%f", "4294967295 4294967294/4294967295", kScanStored, 4294967296.0}));

INSTANTIATE_TEST_SUITE_P(FractionIntoFloat, ScanReal,
                         testing::Values(RealCase{"%f", "3/16", kScanStored, 3.0f / 16.0f},
                                         RealCase{"%f", "1/3", kScanStored, 1.0f / 3.0f},
                                         RealCase{"%f", "1/10", kScanStored, 1.0f / 10.0f},
                                         RealCase{"%f", "7/64", kScanStored, 7.0f / 64.0f},
                                         RealCase{"%e", "-1-1/2", kScanStored, -1.5},
                                         RealCase{"%g", "5/0", kScanNoMatch, kUntouched}));

// 2^31 + 128 is the midpoint between the floats 2^31 and 2^31 + 256. Just above
// it, the nearest double is the midpoint itself, and rounding that to a float
// would give the even 2^31; the float nearest to the fraction is 2^31 + 256.
TEST(ScanFraction, FloatIsRoundedOnceFromTheRatio) {
  const std::string_view reply = "2147483776 1/4294967295";
  double d = 0;
  ASSERT_EQ(numtext::scan(reply, "%lf", numtext::scan_target(&d)), kScanStored);
  EXPECT_EQ(d, 2147483776.0);
  ASSERT_EQ(static_cast<float>(d), 2147483648.0f);  // the double rounding the scan must avoid

  float f = 0;
  ASSERT_EQ(numtext::scan(reply, "%f", numtext::scan_target(&f)), kScanStored);
  EXPECT_EQ(f, 2147483904.0f);
}

// Fractions are for reals only: an integer question reads "3/16" as 3.
TEST(ScanFraction, IntegerTargetsReadTheWholeNumberOnly) {
  std::int16_t sides = kUntouched;
  EXPECT_EQ(numtext::scan("3/16", "%d", numtext::scan_target(&sides)), kScanStored);
  EXPECT_EQ(sides, 3);
  std::uint32_t count = kUntouched;
  EXPECT_EQ(numtext::scan("1 1/2", "%lu", numtext::scan_target(&count)), kScanStored);
  EXPECT_EQ(count, 1u);
}

// The long division against the hardware's division, on ratios whose numerator
// and denominator are exact in the type, with magnitudes of every bit length.
TEST(ExactRatio, AgreesWithCorrectlyRoundedDivision) {
  std::mt19937_64 random(20240611);
  const auto draw = [&](int max_bits) {
    const int bits = static_cast<int>(random() % static_cast<unsigned>(max_bits)) + 1;
    return random() >> (64 - bits);
  };
  for (int i = 0; i < 200'000; ++i) {
    const std::uint64_t numerator = draw(53);
    const auto denominator = static_cast<std::uint32_t>(std::max<std::uint64_t>(draw(32), 1));
    ASSERT_EQ(numtext::long_divided_double(numerator, denominator),
              static_cast<double>(numerator) / static_cast<double>(denominator))
        << numerator << " / " << denominator;

    const std::uint64_t small_numerator = draw(24);
    const auto small_denominator = static_cast<std::uint32_t>(std::max<std::uint64_t>(draw(24), 1));
    ASSERT_EQ(numtext::long_divided_float(small_numerator, small_denominator),
              static_cast<float>(small_numerator) / static_cast<float>(small_denominator))
        << small_numerator << " / " << small_denominator;
  }
}

// digits × 10^exponent by one product or quotient is the decimal's correctly rounded
// value, as the C library reads its text, wherever the digits (up to 2^53 for a
// double, 2^24 for a float) and the power of ten (up to 10^22, 10^10) are exact;
// nothing past either limit.
TEST(ExactRatio, ScaledOnceIsTheDecimalsNearestRealWhereBothPartsAreExact) {
  const auto text = [](std::uint64_t digits, std::int64_t exponent) {
    return std::to_string(digits) + "e" + std::to_string(exponent);
  };
  struct Case {
    std::uint64_t digits;
    std::int64_t exponent;
    bool exact_in_double;
    bool exact_in_float;
  };
  const Case cases[] = {
      {1875, -4, true, true},
      {1, 22, true, false},
      {1, -22, true, false},
      {1, 23, false, false},
      {1, -23, false, false},
      {1, 10, true, true},
      {1, -10, true, true},
      {1, 11, true, false},
      {std::uint64_t{1} << 53, 0, true, false},
      {(std::uint64_t{1} << 53) + 1, 0, false, false},
      {std::uint64_t{1} << 24, -3, true, true},
      {(std::uint64_t{1} << 24) + 1, -3, true, false},
      {0, 22, true, false},
  };
  for (const Case& c : cases) {
    const std::string decimal = text(c.digits, c.exponent);
    const std::optional<double> wide = numtext::scaled_once<double>(c.digits, c.exponent);
    ASSERT_EQ(wide.has_value(), c.exact_in_double) << decimal;
    if (wide) {
      EXPECT_EQ(*wide, std::strtod(decimal.c_str(), nullptr)) << decimal;
    }
    const std::optional<float> narrow = numtext::scaled_once<float>(c.digits, c.exponent);
    ASSERT_EQ(narrow.has_value(), c.exact_in_float) << decimal;
    if (narrow) {
      EXPECT_EQ(*narrow, std::strtof(decimal.c_str(), nullptr)) << decimal;
    }
  }
  std::mt19937_64 random(20270102);
  for (int i = 0; i < 100'000; ++i) {
    const std::uint64_t digits = random() >> (64 - 1 - static_cast<int>(random() % 53));
    const auto exponent = static_cast<std::int64_t>(random() % 45) - 22;
    const std::string decimal = text(digits, exponent);
    ASSERT_EQ(numtext::scaled_once<double>(digits, exponent), std::strtod(decimal.c_str(), nullptr))
        << decimal;
  }
}

// ---- The kit's reading rule: digit groups, decimal commas, engineering notation and
// length units

struct ShapeCase {
  std::string_view reply;
  std::string_view unit;              // the question's
  std::optional<double> real;         // what a double question stores; none: no value
  std::optional<std::int64_t> whole;  // what an "ld" question stores; none: no value
};

void PrintTo(const ShapeCase& c, std::ostream* os) {
  print_case(c.unit, c.reply, os);
}

class ReplyShape : public testing::TestWithParam<ShapeCase> {};

TEST_P(ReplyShape, ReadsAsItsTextSays) {
  const ShapeCase& c = GetParam();
  double real = kUntouched;
  const int real_result = numtext::read_value(c.reply, numtext::scan_target(&real), c.unit);
  EXPECT_EQ(real_result, c.real ? kScanStored : kScanNoMatch);
  EXPECT_TRUE(same_real(real, c.real.value_or(kUntouched)));

  std::int32_t whole = kUntouched;
  const int whole_result = numtext::read_value(c.reply, numtext::scan_target(&whole), c.unit);
  EXPECT_EQ(whole_result, c.whole ? kScanStored : kScanNoMatch);
  EXPECT_EQ(whole, c.whole.value_or(kUntouched));
}

constexpr std::nullopt_t kNoValue = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    DigitGroups, ReplyShape,
    testing::Values(ShapeCase{"1,234", "", 1234.0, 1234},
                    ShapeCase{"12,345.678", "", 12345.678, 12345},
                    ShapeCase{"-2,147,483,648", "", -2147483648.0, -2147483647 - 1},
                    ShapeCase{"65,535", "", 65535.0, 65535},
                    ShapeCase{"4,294,967,295", "", 4294967295.0, kNoValue},  // beyond 32 bits
                    ShapeCase{" +1,000,000 in", "", 1e6, 1000000},
                    ShapeCase{"999,999.99999999", "", 999999.99999999, 999999},
                    ShapeCase{"1,234.", "", 1234.0, 1234},
                    ShapeCase{"1,234.5e3", "", 1234500.0, 1234},
                    // A long grouped number is as long as its digits: beyond 64 bits, still a real.
                    ShapeCase{"100,000,000,000,000,000,000,000", "", 1e23, kNoValue}));

INSTANTIATE_TEST_SUITE_P(
    DecimalCommas, ReplyShape,
    testing::Values(ShapeCase{"0,045", "", 0.045, 0}, ShapeCase{"1,5", "", 1.5, 1},
                    ShapeCase{"12,34", "", 12.34, 12}, ShapeCase{"1,2345", "", 1.2345, 1},
                    ShapeCase{"6,5", "", 6.5, 6}, ShapeCase{"-0,5", "", -0.5, 0},
                    ShapeCase{"0,1875 in", "", 0.1875, 0},
                    // Not a grouping: four digits before the comma, or a first group with a 0.
                    ShapeCase{"1234,567", "", 1234.567, 1234}, ShapeCase{"0,500", "", 0.5, 0},
                    ShapeCase{"1,5e3", "", 1500.0, 1}, ShapeCase{"1,5 E-3", "", 0.0015, 1}));

// Commas that fit neither reading could mean numbers of very different size.
INSTANTIATE_TEST_SUITE_P(
    CommasOfNoValue, ReplyShape,
    testing::Values(
        ShapeCase{"1,23,456", "", kNoValue, kNoValue}, ShapeCase{"1,,5", "", kNoValue, kNoValue},
        ShapeCase{"12,,", "", kNoValue, kNoValue}, ShapeCase{"1,234,5", "", kNoValue, kNoValue},
        ShapeCase{"12,345,", "", kNoValue, kNoValue}, ShapeCase{"1,2345,6", "", kNoValue, kNoValue},
        ShapeCase{"00,001,234", "", kNoValue, kNoValue}, ShapeCase{"1,5.3", "", kNoValue, kNoValue},
        ShapeCase{"1.234,5", "", kNoValue, kNoValue}, ShapeCase{"1e3,5", "", kNoValue, kNoValue},
        // A fraction of such numbers: read without its divisor, it would be a wrong
        // number. An integer question reads no fraction, as ever ("3/16" is 3).
        ShapeCase{"1,234/2", "", kNoValue, 1234}, ShapeCase{"0,5 / 2", "", kNoValue, 0},
        ShapeCase{"1 E3/2", "", kNoValue, 1},
        // A comma followed by neither a digit nor a comma is text after the number.
        ShapeCase{"12, 5", "", 12.0, 12}, ShapeCase{"12,", "", 12.0, 12},
        ShapeCase{"12,abc", "", 12.0, 12}, ShapeCase{",5", "", kNoValue, kNoValue}));

// For reals only: an integer question reads the number before the blanks.
INSTANTIATE_TEST_SUITE_P(
    EngineeringNotation, ReplyShape,
    testing::Values(ShapeCase{"12.345678 E3", "", 12345.678, 12},
                    ShapeCase{"123 E-6", "", 0.000123, 123}, ShapeCase{"100 E18", "", 1e20, 100},
                    ShapeCase{"3 E2", "", 300.0, 3}, ShapeCase{"-470.5 E-9", "", -4.705e-7, -470},
                    ShapeCase{"1,000 E3", "", 1e6, 1000}, ShapeCase{"5 e3", "", 5000.0, 5},
                    ShapeCase{"5 \t E+3 in", "", 5000.0, 5},
                    ShapeCase{"187.5 E-3 feet", "", 0.1875, 187},
                    // No digits after the E: text after the number.
                    ShapeCase{"8 each", "", 8.0, 8}, ShapeCase{"8 E", "", 8.0, 8},
                    ShapeCase{"8 E+", "", 8.0, 8}, ShapeCase{"8 E 3", "", 8.0, 8},
                    // Two exponents: a thousand, or a million? An integer reads neither.
                    ShapeCase{"1e3 E3", "", kNoValue, 1},
                    ShapeCase{"12 E3,5", "", kNoValue, kNoValue},
                    ShapeCase{"1 E99999999999999999999", "", kNoValue, 1},
                    ShapeCase{"1 E-99999999999999999999", "", 0.0, 1}));

// Replies that none of the shapes touch read as they always have.
INSTANTIATE_TEST_SUITE_P(
    AsBefore, ReplyShape,
    testing::Values(ShapeCase{"12abc", "", 12.0, 12}, ShapeCase{"6.5", "", 6.5, 6},
                    ShapeCase{"1e-3", "", 1e-3, 1}, ShapeCase{".1875", "", 0.1875, kNoValue},
                    ShapeCase{"1/2/3", "", 0.5, 1}, ShapeCase{"1 1/2", "", 1.5, 1},
                    ShapeCase{"abc", "", kNoValue, kNoValue},
                    ShapeCase{"5 mm", "", 5.0, 5},     // a question with no unit
                    ShapeCase{"5 mm", "deg", 5.0, 5},  // or with another kind of unit
                    ShapeCase{"5 mm", "lbs", 5.0, 5}));

// Expected values of conversions come from the hardware's division of exact small
// integers, which rounds correctly: 5 mm is 50/254 in, 4.76 mm 476/2540 in.
INSTANTIATE_TEST_SUITE_P(
    IntoInches, ReplyShape,
    testing::Values(
        ShapeCase{"5 mm", "in", 50.0 / 254.0, 5}, ShapeCase{"4.76mm", "in", 476.0 / 2540.0, 4},
        ShapeCase{"2.54 cm", "in", 1.0, 2}, ShapeCase{"3/16\"", "in", 0.1875, 3},
        ShapeCase{"1 in", "in", 1.0, 1}, ShapeCase{"0.5\"", "in", 0.5, 0},
        ShapeCase{"1 1/2 in", "in", 1.5, 1}, ShapeCase{"1 1/2 mm", "in", 15.0 / 254.0, 1},
        ShapeCase{"-3/8 mm", "in", -15.0 / 1016.0, -3}, ShapeCase{"1 ft", "in", 12.0, 1},
        ShapeCase{"1'", "in", 12.0, 1}, ShapeCase{"0.3048 m", "in", 12.0, 0},
        ShapeCase{"1.143 mm", "in", 0.045, 1}, ShapeCase{"0,045 mm", "in", 45.0 / 25400.0, 0},
        ShapeCase{"1,000 mm", "in", 10000.0 / 254.0, 1000}, ShapeCase{"12.7 E-3 m", "in", 0.5, 12},
        ShapeCase{"5e0mm", "in", 50.0 / 254.0, 5},
        // Any letter case, a closing point, blanks; the question's unit likewise.
        ShapeCase{"5 MM", "in", 50.0 / 254.0, 5}, ShapeCase{"5 mm.", "in", 50.0 / 254.0, 5},
        ShapeCase{"5 millimetres  ", "in", 50.0 / 254.0, 5},
        ShapeCase{"5 mm", " inches ", 50.0 / 254.0, 5}, ShapeCase{"5 mm", "\"", 50.0 / 254.0, 5},
        // The question's own unit, another word, or nothing: no conversion.
        ShapeCase{"5 in thick", "in", 5.0, 5}, ShapeCase{"5 inches", "in", 5.0, 5},
        ShapeCase{"5 mmx", "in", 5.0, 5}, ShapeCase{"5 min", "in", 5.0, 5},
        ShapeCase{"5", "in", 5.0, 5}, ShapeCase{"inf mm", "in", kInf, kNoValue},
        // More after a foreign unit: only part of a length.
        ShapeCase{"5 mm thick", "in", kNoValue, 5}, ShapeCase{"5 ft 3 in", "in", kNoValue, 5},
        ShapeCase{"5'6\"", "in", kNoValue, 5}, ShapeCase{"5 m2", "in", kNoValue, 5},
        ShapeCase{"5 mm..", "in", kNoValue, 5},
        // Range after the conversion.
        ShapeCase{"1e400 mm", "in", kNoValue, 1}, ShapeCase{"-1e-400 mm", "in", -0.0, -1},
        ShapeCase{"1e308 m", "in", kNoValue, 1}));

INSTANTIATE_TEST_SUITE_P(
    IntoOtherUnits, ReplyShape,
    testing::Values(ShapeCase{"1 in", "mm", 25.4, 1}, ShapeCase{"3/16\"", "mm", 4.7625, 3},
                    ShapeCase{"1 ft", "mm", 304.8, 1}, ShapeCase{"1 1/2 in", "mm", 38.1, 1},
                    ShapeCase{"0.001 m", "mm", 1.0, 0}, ShapeCase{"2 cm", "mm", 20.0, 2},
                    ShapeCase{"5 mm", "mm", 5.0, 5}, ShapeCase{"6 in", "ft", 0.5, 6},
                    ShapeCase{"1 m", "ft", 10000.0 / 3048.0, 1}, ShapeCase{"1 in", "m", 0.0254, 1},
                    ShapeCase{"1 mm", "cm", 0.1, 1}));

// A float question rounds the exact converted value once, never through a double.
TEST(ReadValue, FloatConversionsRoundOnce) {
  struct FloatCase {
    std::string_view reply;
    std::string_view unit;
    float value;
  };
  for (const FloatCase& c : {FloatCase{"5 mm", "in", 25.0f / 127.0f},
                             {"4.76mm", "in", 119.0f / 635.0f},
                             {"1 in", "mm", 25.4f},
                             {"3/16\"", "mm", 4.7625f},
                             {"0,045", "", 0.045f},
                             {"12,345.678", "", 12345.678f},
                             {"12.345678 E3", "", 12345.678f}}) {
    float f = kUntouched;
    EXPECT_EQ(numtext::read_value(c.reply, numtext::scan_target(&f), c.unit), kScanStored)
        << c.reply;
    EXPECT_EQ(f, c.value) << c.reply;
  }
}

// Random lengths between the five units, against the hardware's division of the
// exact ratio: numerator and denominator are integers the type holds exactly
// (below 2^53 for a double, 2^24 for a float), so the quotient is correctly rounded.
TEST(ReadValue, ConvertedLengthsAreTheNearestValue) {
  struct Unit {
    std::string_view name;
    std::int64_t tenths_of_mm;
  };
  constexpr Unit kUnits[] = {{"in", 254}, {"mm", 10}, {"cm", 100}, {"m", 10000}, {"ft", 3048}};
  const auto power_of_ten = [](int n) {
    std::int64_t p = 1;
    while (n-- > 0)
      p *= 10;
    return p;
  };
  std::mt19937_64 random(20261222);
  for (int i = 0; i < 20'000; ++i) {
    const Unit& from = kUnits[random() % 5];
    const Unit& to = kUnits[random() % 5];
    if (from.name == to.name) continue;

    const auto m = static_cast<std::int64_t>(random() % 1'000'000);
    const int e = static_cast<int>(random() % 10) - 6;  // -6 to 3
    const std::string reply =
        std::to_string(m) + "e" + std::to_string(e) + " " + std::string(from.name);
    const std::int64_t numerator = m * power_of_ten(std::max(e, 0)) * from.tenths_of_mm;
    const std::int64_t denominator = power_of_ten(std::max(-e, 0)) * to.tenths_of_mm;
    double d = kUntouched;
    ASSERT_EQ(numtext::read_value(reply, numtext::scan_target(&d), to.name), kScanStored) << reply;
    ASSERT_EQ(d, static_cast<double>(numerator) / static_cast<double>(denominator))
        << reply << " into " << to.name;

    const std::int64_t small_m = m % 1000;
    const int small_e = -static_cast<int>(random() % 3);  // -2 to 0
    const std::string small_reply =
        std::to_string(small_m) + "e" + std::to_string(small_e) + std::string(from.name);
    const std::int64_t small_numerator = small_m * from.tenths_of_mm;
    const std::int64_t small_denominator = power_of_ten(-small_e) * to.tenths_of_mm;
    float f = kUntouched;
    ASSERT_EQ(numtext::read_value(small_reply, numtext::scan_target(&f), to.name), kScanStored)
        << small_reply;
    ASSERT_EQ(f, static_cast<float>(small_numerator) / static_cast<float>(small_denominator))
        << small_reply << " into " << to.name;
  }
}

// Where the exact converted value is a midpoint between two neighbours of the type,
// or lies a hair off one, only an exact conversion decides. 127 n with n odd is
// odd: above 2^53 (2^24 for floats) it lies halfway between two neighbouring
// doubles (floats), and 5 n in is 127 n mm exactly.
TEST(ReadValue, ConversionsAtMidpointsRoundLikeTheExactValue) {
  struct MidpointCase {
    std::string_view reply;
    double as_double;
    float as_float;
  };
  for (const MidpointCase& c : {
           // 127 * 70922828777489 = 9007199254741103: the tie goes to ...104, even.
           MidpointCase{"354614143887445 in", 9007199254741104.0, 0},
           MidpointCase{"354614143887444.999999999999999999999999 in", 9007199254741102.0, 0},
           MidpointCase{"354614143887445.000000000000000000000001 in", 9007199254741104.0, 0},
           // 127 * 70922828777491 = 9007199254741357: the tie goes to ...356, even.
           MidpointCase{"354614143887455 in", 9007199254741356.0, 0},
           MidpointCase{"354614143887455.000000000000000000000001 in", 9007199254741358.0, 0},
           // 127 * 132105 = 16777335 and 127 * 132107 = 16777589, as floats.
           MidpointCase{"660525 in", 0, 16777336.0f},
           MidpointCase{"660524.99999999999999999 in", 0, 16777334.0f},
           MidpointCase{"660535 in", 0, 16777588.0f},
           MidpointCase{"660535.00000000000000001 in", 0, 16777590.0f},
       }) {
    if (c.as_double != 0) {
      double d = kUntouched;
      ASSERT_EQ(numtext::read_value(c.reply, numtext::scan_target(&d), "mm"), kScanStored);
      EXPECT_EQ(d, c.as_double) << c.reply;
    } else {
      float f = kUntouched;
      ASSERT_EQ(numtext::read_value(c.reply, numtext::scan_target(&f), "mm"), kScanStored);
      EXPECT_EQ(f, c.as_float) << c.reply;
    }
  }
}

// A short number (up to 19 significant digits, a small exponent) is read by one
// rounded multiplication or division; the same number with 30 more zeros after its
// digits has too many for that and is read by the exact long arithmetic. Both must
// give the same value, at the edges of the short way and around them: digits at and
// past 2^53 (2^24 for a float), exponents at and past 10^22 (10^10), 19 and 20
// digits, tiny and huge exponents, with and without a unit to convert.
TEST(ReadValue, ShortNumbersReadAsTheirLongFormsDo) {
  const std::string zeros(30, '0');
  // digits × 10^exponent, written short and long ("<digits>.<30 zeros>e<exponent>").
  const auto both = [&](std::uint64_t digits, int exponent, std::string_view unit,
                        std::string_view question) {
    std::string tail = "e";
    tail.append(std::to_string(exponent)).append(" ").append(unit);
    std::string short_form = std::to_string(digits);
    std::string long_form = short_form;
    short_form.append(tail);
    long_form.append(".").append(zeros).append(tail);
    double d_short = kUntouched, d_long = -kUntouched;
    float f_short = kUntouched, f_long = -kUntouched;
    const int r_short = numtext::read_value(short_form, numtext::scan_target(&d_short), question);
    const int r_long = numtext::read_value(long_form, numtext::scan_target(&d_long), question);
    EXPECT_EQ(r_short, r_long) << short_form << " to " << question;
    if (r_short == kScanStored) {
      EXPECT_EQ(d_short, d_long) << short_form << " to " << question;
    }
    const int q_short = numtext::read_value(short_form, numtext::scan_target(&f_short), question);
    const int q_long = numtext::read_value(long_form, numtext::scan_target(&f_long), question);
    EXPECT_EQ(q_short, q_long) << short_form << " to " << question << " (float)";
    if (q_short == kScanStored) {
      EXPECT_EQ(f_short, f_long) << short_form << " to " << question << " (float)";
    }
  };
  struct Units {
    std::string_view unit;
    std::string_view question;
  };
  constexpr Units kUnits[] = {{"", ""},       {"", "in"},        {"mm", "in"}, {"in", "mm"},
                              {"ft", "mm"},   {"thou", "mm"},    {"um", "in"}, {"m", "in"},
                              {"cm", "thou"}, {"micron", "feet"}};
  constexpr std::uint64_t k2To53 = std::uint64_t{1} << 53;
  constexpr std::uint64_t k2To24 = std::uint64_t{1} << 24;
  const std::uint64_t edges[] = {1,
                                 3,
                                 476,
                                 k2To24 - 1,
                                 k2To24,
                                 k2To24 + 1,
                                 k2To24 + 3,
                                 k2To53 / 127,
                                 k2To53 - 1,
                                 k2To53,
                                 k2To53 + 1,
                                 k2To53 + 3,
                                 9'999'999'999'999'999'999u,  // 19 digits
                                 18'446'744'073'709'551'615u};
  for (const Units& u : kUnits) {
    for (const std::uint64_t digits : edges) {
      for (const int exponent :
           {-400, -330, -310, -300, -45, -40, -23, -22, -21, -20, -19, -18, -11, -10, -9, -2,
            0,    1,    9,    10,   11,  18,  19,  20,  22,  23,  30,  38,  290, 300, 310}) {
        both(digits, exponent, u.unit, u.question);
      }
    }
  }
  // And at random: every digit count, exponents around the short way's limits.
  std::mt19937_64 random(20261222);
  for (int i = 0; i < 30'000; ++i) {
    const Units& u = kUnits[random() % std::size(kUnits)];
    const std::uint64_t digits = random() >> (random() % 64);
    const int exponent = static_cast<int>(random() % 61) - 30;
    both(digits, exponent, u.unit, u.question);
  }
}

// A fraction is one division where both its parts are exact in the type, and the
// long division past that. A mixed number's ratio W N/D is (W D + N) / D: with D =
// 2^22 + 1 it crosses 2^53 at W = 2147483136, N = 512. With a unit the ratio grows by
// the unit's factor, and the same holds for the grown parts. Values worked out with
// exact rationals.
TEST(ScanFraction, AtTheLimitOfOneDivision) {
  struct FractionCase {
    std::string_view reply;
    std::string_view question;
    double value;
  };
  for (const FractionCase& c : {
           FractionCase{"2147483136 511/4194305", "", 0x1.fffff800001ffp+30},  // 2^53 - 1
           {"2147483136 512/4194305", "", 0x1.fffff80000200p+30},              // 2^53
           {"2147483136 513/4194305", "", 0x1.fffff80000201p+30},              // 2^53 + 1
           {"2147483136 515/4194305", "", 0x1.fffff80000203p+30},              // 2^53 + 3
           {"4294967295 4294967294/4294967295", "", 4294967295.0 + 4294967294.0 / 4294967295.0},
           {"1/4294967295", "", 1.0 / 4294967295.0},
           // 4.7625 mm = 3/16 in, exactly; 127 (2^32 - 1) / (5 * 2^20) is one division,
           // 127 (2^53 - 1) / (5 * 2^21) the long way.
           {"3/16 in", "mm", 4.7625},
           {"4294967295/1048576 in", "mm", 127.0 * 4294967295.0 / (5.0 * 1048576.0)},
           {"4294967295 2097151/2097152 in", "mm", 0x1.9666666666666p+36},
       }) {
    double d = kUntouched;
    ASSERT_EQ(numtext::read_value(c.reply, numtext::scan_target(&d), c.question), kScanStored)
        << c.reply;
    EXPECT_EQ(d, c.value) << c.reply;
  }
}

// Both parts of 6042421/1546859315 are exact in a double but the denominator is not
// in a float: the nearest double, 0x1.000005p-8, is a float midpoint, which rounds to
// the even 0x1.000004p-8, while the fraction itself lies above that midpoint and its
// nearest float is 0x1.000006p-8. A float question divides it the long way.
TEST(ScanFraction, AFloatIsNotRoundedThroughADouble) {
  double d = kUntouched;
  ASSERT_EQ(numtext::read_value("6042421/1546859315", numtext::scan_target(&d)), kScanStored);
  EXPECT_EQ(d, 0x1.000005p-8);
  ASSERT_EQ(static_cast<float>(d), 0x1.000004p-8f);  // the double rounding to avoid
  float f = kUntouched;
  ASSERT_EQ(numtext::read_value("6042421/1546859315", numtext::scan_target(&f)), kScanStored);
  EXPECT_EQ(f, 0x1.000006p-8f);
}

// The kit's shapes hold at most 768 significant digits; zeros before and after
// them do not count.
TEST(ReadValue, LongNumbersInTheKitsShapes) {
  double d = kUntouched;
  // Built by appending: g++ 12 warns wrongly (-Wrestrict) on "1" + std::string(...).
  const std::string digits768 = std::string("1").append(766, '0').append("1");
  EXPECT_EQ(numtext::read_value("0," + digits768, numtext::scan_target(&d)), kScanStored);
  EXPECT_EQ(d, 0.1);
  EXPECT_EQ(numtext::read_value("0," + digits768 + "1", numtext::scan_target(&d)), kScanNoMatch);
  const std::string zeros = std::string(2000, '0');
  EXPECT_EQ(numtext::read_value(zeros + "1," + "5" + zeros + " mm", numtext::scan_target(&d), "in"),
            kScanStored);
  EXPECT_EQ(d, 15.0 / 254.0);
}

TEST(ReadValue, SharesTheScannersResults) {
  double d = kUntouched;
  EXPECT_EQ(numtext::read_value("", numtext::scan_target(&d), "in"), kScanEndOfText);
  EXPECT_EQ(numtext::read_value(" \t", numtext::scan_target(&d), "in"), kScanEndOfText);
  EXPECT_EQ(numtext::read_value("5 mm", {Kind::real64, nullptr}, "in"), kScanNoMatch);
  EXPECT_EQ(d, kUntouched);
  char c = 0;
  EXPECT_EQ(numtext::read_value(" 5 mm", numtext::scan_target(&c), "in"), kScanStored);
  EXPECT_EQ(c, ' ');
  // The scan format still has to agree with the target; then the unit applies.
  EXPECT_EQ(numtext::scan("5 mm", "%d", numtext::scan_target(&d), "in"), kScanNoMatch);
  EXPECT_EQ(numtext::scan("5 mm", "%lf", numtext::scan_target(&d), "in"), kScanStored);
  EXPECT_EQ(d, 50.0 / 254.0);
}

}  // namespace

namespace {

// ---- Read whole

using numtext::Unread;

struct WholeCase {
  std::string_view reply;
  std::string_view unit;  // the question's
  Unread unread;          // for a double question
  double value;           // what it stores read whole (or, not whole, by the reading of its start)
  Unread unread_as_integer;     // for an "ld" question with the same unit
  std::string_view shown = {};  // the default as the question shows it
};

void PrintTo(const WholeCase& c, std::ostream* os) {
  print_case(c.unit, c.reply, os);
}

class ReadWhole : public testing::TestWithParam<WholeCase> {};

constexpr Unread kWhole = Unread::none;
constexpr double kNone = kUntouched;  // nothing stored

TEST_P(ReadWhole, JudgesTheReplyAndKeepsTheReadingOfItsStart) {
  const WholeCase& c = GetParam();
  double real = kUntouched;
  const numtext::Reading reading =
      numtext::read_reply(c.reply, numtext::scan_target(&real), {.unit = c.unit, .shown = c.shown});
  EXPECT_EQ(reading.unread, c.unread);
  if (reading.result == kScanStored) {
    EXPECT_TRUE(same_real(real, c.value));
  } else {
    EXPECT_EQ(c.value, kNone);
  }
  if (c.unread == Unread::none) {
    EXPECT_TRUE(reading.whole());
  }

  std::int32_t integer = kUntouched;
  EXPECT_EQ(numtext::read_reply(c.reply, numtext::scan_target(&integer),
                                {.unit = c.unit, .shown = c.shown})
                .unread,
            c.unread_as_integer);
}

// Values: 25.4 mm and 1000 thou to the inch, 1000 µm to the millimetre, all exact.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ReadWhole,
    testing::Values(WholeCase{"0.1875", "in", kWhole, 0.1875, Unread::not_an_integer},
                    WholeCase{"  3/16  ", "in", kWhole, 0.1875, Unread::not_an_integer},
                    WholeCase{"1 1/2", "in", kWhole, 1.5, Unread::not_an_integer},
                    WholeCase{"1-1/2 in", "in", kWhole, 1.5, Unread::not_an_integer},
                    WholeCase{"-3/8", "in", kWhole, -0.375, Unread::not_an_integer},
                    WholeCase{"12,345.678", "", kWhole, 12345.678, Unread::not_an_integer},
                    WholeCase{"1,234,567", "", kWhole, 1234567.0, kWhole},
                    WholeCase{"0,045", "in", kWhole, 0.045, Unread::not_an_integer},
                    WholeCase{"12.345678 E3", "", kWhole, 12345.678, Unread::not_an_integer},
                    WholeCase{"1e-3\r", "in", kWhole, 0.001, Unread::not_an_integer},
                    WholeCase{"4.76 mm", "in", kWhole, 476.0 / 2540.0, Unread::not_an_integer},
                    WholeCase{"5 mm.", "in", kWhole, 50.0 / 254.0, Unread::other_unit},
                    WholeCase{"6", "", kWhole, 6.0, kWhole},
                    WholeCase{"6.0", "", kWhole, 6.0, kWhole},
                    WholeCase{"+7.", "", kWhole, 7.0, kWhole},
                    WholeCase{"-0", "", kWhole, -0.0, kWhole},
                    WholeCase{"inf", "in", kWhole, kInf, Unread::not_a_number},
                    WholeCase{"5 inches", "in", kWhole, 5.0, kWhole},
                    WholeCase{"5 MM", "mm", kWhole, 5.0, kWhole},
                    WholeCase{"90 deg", "deg", kWhole, 90.0, kWhole},  // the question's own unit
                    WholeCase{"90 DEG.", "deg", kWhole, 90.0, kWhole}));

INSTANTIATE_TEST_SUITE_P(
    NewWaysToWriteALength, ReadWhole,
    testing::Values(
        WholeCase{"45 thou", "in", kWhole, 0.045, Unread::other_unit},
        WholeCase{"45 mils", "in", kWhole, 0.045, Unread::other_unit},
        WholeCase{"45mil", "in", kWhole, 0.045, Unread::other_unit},
        WholeCase{"4760 \xc2\xb5m", "mm", kWhole, 4.76, Unread::other_unit},  // micro sign
        WholeCase{"4760 \xce\xbcm", "mm", kWhole, 4.76, Unread::other_unit},  // Greek mu
        WholeCase{"4760 um", "mm", kWhole, 4.76, Unread::other_unit},
        WholeCase{"4760 microns", "mm", kWhole, 4.76, Unread::other_unit},
        WholeCase{"4760 micrometres", "mm", kWhole, 4.76, Unread::other_unit},
        WholeCase{"4760 Micrometer", "mm", kWhole, 4.76, Unread::other_unit},
        WholeCase{"25400 \xc2\xb5m", "in", kWhole, 1.0, Unread::other_unit},
        WholeCase{"1000 thou", "mm", kWhole, 25.4, Unread::other_unit},
        WholeCase{"3/16\xe2\x80\xb3", "in", kWhole, 0.1875,
                  Unread::not_an_integer},                                   // double prime
        WholeCase{"1\xe2\x80\xb2", "in", kWhole, 12.0, Unread::other_unit},  // prime
        WholeCase{"\xc2\xbe", "in", kWhole, 0.75, Unread::not_an_integer},   // ¾
        WholeCase{"1\xc2\xbe", "in", kWhole, 1.75, Unread::not_an_integer},
        WholeCase{"1 \xc2\xbe", "in", kWhole, 1.75, Unread::not_an_integer},
        WholeCase{"1-\xc2\xbe in", "in", kWhole, 1.75, Unread::not_an_integer},
        WholeCase{"-\xc2\xbd", "in", kWhole, -0.5, Unread::not_an_integer},
        WholeCase{"\xe2\x85\x9b", "in", kWhole, 0.125, Unread::not_an_integer},           // ⅛
        WholeCase{"\xe2\x85\x9e mm", "in", kWhole, 7.0 / 203.2, Unread::not_an_integer},  // ⅞ mm
        WholeCase{"2\xe2\x85\x93", "", kWhole, 7.0 / 3.0, Unread::not_an_integer},        // 2⅓
        // As a word processor or a typewriter writes the marks and the slash.
        WholeCase{"1''", "in", kWhole, 1.0, kWhole},
        WholeCase{".1875\xe2\x80\x9d", "in", kWhole, 0.1875, Unread::not_an_integer},  // ”
        WholeCase{"1\xe2\x80\x99", "in", kWhole, 12.0, Unread::other_unit},            // ’
        WholeCase{"3\xe2\x81\x84"
                  "16",
                  "in", kWhole, 0.1875, Unread::not_an_integer}));  // 3⁄16

INSTANTIATE_TEST_SUITE_P(
    NotReadWhole, ReadWhole,
    testing::Values(
        WholeCase{"o.5", "in", Unread::not_a_number, kNone, Unread::not_a_number},
        WholeCase{"abc", "in", Unread::not_a_number, kNone, Unread::not_a_number},
        WholeCase{"1,,5", "in", Unread::not_a_number, kNone, Unread::not_a_number},
        WholeCase{"1,23,456", "", Unread::not_a_number, kNone, Unread::not_a_number},
        WholeCase{"1,234/2", "", Unread::not_a_number, kNone, Unread::left_over},
        WholeCase{"1e3 E3", "", Unread::not_a_number, kNone, Unread::not_a_number},
        WholeCase{"3/0", "in", Unread::zero_divisor, kNone, Unread::not_an_integer},
        WholeCase{"1//2", "in", Unread::left_over, 1.0, Unread::left_over},
        WholeCase{"0..5", "in", Unread::left_over, 0.0, Unread::left_over},
        WholeCase{"1.2.3", "in", Unread::left_over, 1.2, Unread::not_an_integer},
        WholeCase{".1875.", "in", Unread::left_over, 0.1875, Unread::not_an_integer},
        WholeCase{"1 1/2/3", "in", Unread::left_over, 1.5, Unread::not_an_integer},
        WholeCase{"0x1p-2", "in", Unread::unknown_unit, 0.0, Unread::word},
        WholeCase{"12abc", "in", Unread::unknown_unit, 12.0, Unread::word},
        WholeCase{"4.76 mmm", "in", Unread::unknown_unit, 4.76, Unread::not_an_integer},
        // As long as a unit's name and like it but in one letter.
        WholeCase{"5 mytre", "in", Unread::unknown_unit, 5.0, Unread::word},
        WholeCase{"5 MILLIMATRE", "in", Unread::unknown_unit, 5.0, Unread::word},
        WholeCase{"5 fzet", "in", Unread::unknown_unit, 5.0, Unread::word},
        WholeCase{"3/16 hex", "in", Unread::unknown_unit, 0.1875, Unread::not_an_integer},
        WholeCase{"8 sides", "", Unread::word, 8.0, Unread::word},
        WholeCase{"8mm hex", "in", Unread::word, kNone, Unread::other_unit},
        WholeCase{"5 mm thick", "in", Unread::word, kNone, Unread::other_unit},
        WholeCase{"5 mm", "", Unread::word, 5.0, Unread::word},
        WholeCase{"5 mm", "deg", Unread::word, 5.0, Unread::word},
        WholeCase{"3/16 0.03", "in", Unread::second_number, 0.1875, Unread::not_an_integer},
        WholeCase{"5 ft 3 in", "in", Unread::second_number, kNone, Unread::other_unit},
        WholeCase{"5'6\"", "in", Unread::second_number, kNone, Unread::other_unit},
        WholeCase{"6 8", "", Unread::second_number, 6.0, Unread::second_number},
        // A mixed number's fraction is below 1, with no sign of its own.
        WholeCase{"1 3/2", "in", Unread::improper_fraction, 1.0, Unread::not_an_integer},
        WholeCase{"2 -1/2", "in", Unread::signed_fraction, 2.0, Unread::not_an_integer},
        WholeCase{"1 - 1/2", "in", Unread::signed_fraction, 1.0, Unread::not_an_integer},
        WholeCase{"-1 -1/2", "in", Unread::signed_fraction, -1.0, Unread::not_an_integer},
        WholeCase{"1e400", "in", Unread::out_of_range, kNone, Unread::not_an_integer},
        WholeCase{"4294967296/2", "in", Unread::out_of_range, kNone, Unread::not_an_integer},
        WholeCase{"6.5", "", kWhole, 6.5, Unread::not_an_integer},
        WholeCase{"6,5", "", kWhole, 6.5, Unread::not_an_integer},
        WholeCase{".5", "", kWhole, 0.5, Unread::not_an_integer},
        WholeCase{"5e3", "", kWhole, 5000.0, Unread::not_an_integer}));

// One comma and three digits, with no point or second group: a thousands group or a
// decimal comma. Read as a group, and whole, only when it is the default as shown.
INSTANTIATE_TEST_SUITE_P(
    AmbiguousCommas, ReadWhole,
    testing::Values(
        WholeCase{"1,125", "in", Unread::ambiguous_comma, 1125.0, Unread::ambiguous_comma},
        WholeCase{"1,143 mm", "in", Unread::ambiguous_comma, 45.0, Unread::other_unit},
        WholeCase{"12,700", "mm", Unread::ambiguous_comma, 12700.0, Unread::ambiguous_comma},
        WholeCase{"-1,125", "", Unread::ambiguous_comma, -1125.0, Unread::ambiguous_comma},
        WholeCase{"1,125e3", "", Unread::ambiguous_comma, 1125000.0, Unread::not_an_integer},
        WholeCase{"1,125", "in", kWhole, 1125.0, kWhole, "1,125"},
        WholeCase{" 65,535 ", "", kWhole, 65535.0, kWhole, "65,535"},
        WholeCase{"1,125", "in", Unread::ambiguous_comma, 1125.0, Unread::ambiguous_comma, "1,126"},
        // Not ambiguous: a point, a second group, four digits, a first group with a 0.
        WholeCase{"1,125.0", "in", kWhole, 1125.0, kWhole},
        WholeCase{"1,125,000", "in", kWhole, 1125000.0, kWhole},
        WholeCase{"1,1250", "in", kWhole, 1.125, Unread::not_an_integer},
        WholeCase{"0,125", "in", kWhole, 0.125, Unread::not_an_integer}));

// A fraction is how a length in inches is written: with no unit, to a question in a
// metric unit, it is not read whole (from its start it reads in the question's unit).
// With a unit it is that length, converted exactly: 3/16 in is 4.7625 mm.
INSTANTIATE_TEST_SUITE_P(
    FractionsToMetricQuestions, ReadWhole,
    testing::Values(
        WholeCase{"3/16", "mm", Unread::inch_fraction, 0.1875, Unread::not_an_integer},
        WholeCase{" 1 1/2 ", "cm", Unread::inch_fraction, 1.5, Unread::not_an_integer},
        WholeCase{"-3/8", "m", Unread::inch_fraction, -0.375, Unread::not_an_integer},
        WholeCase{"1-1/2", " mm ", Unread::inch_fraction, 1.5, Unread::not_an_integer},
        WholeCase{"\xc2\xbe", "mm", Unread::inch_fraction, 0.75, Unread::not_an_integer},
        WholeCase{"1/2", "\xc2\xb5m", Unread::inch_fraction, 0.5, Unread::not_an_integer},
        WholeCase{"3/16 in", "mm", kWhole, 4.7625, Unread::not_an_integer},
        WholeCase{"3/16\"", "mm", kWhole, 4.7625, Unread::not_an_integer},
        WholeCase{"1 1/2 in", "cm", kWhole, 3.81, Unread::not_an_integer},
        // Said in the question's own unit, or in another metric one: as written.
        WholeCase{"3/16 mm", "mm", kWhole, 0.1875, Unread::not_an_integer},
        WholeCase{"1/2 cm", "mm", kWhole, 5.0, Unread::not_an_integer},
        // Decimals, and fractions to a question in inches or feet, as ever.
        WholeCase{"0.1875", "mm", kWhole, 0.1875, Unread::not_an_integer},
        WholeCase{"4,7625", "mm", kWhole, 4.7625, Unread::not_an_integer},
        WholeCase{"3/16", "ft", kWhole, 0.1875, Unread::not_an_integer},
        WholeCase{"3/16", "thou", kWhole, 0.1875, Unread::not_an_integer}));

TEST(ReadWhole, AFractionWithNoUnitNamesTheFraction) {
  double d = kUntouched;
  const numtext::Reading reading =
      numtext::read_reply("  1 1/2 ", numtext::scan_target(&d), {.unit = "mm", .shown = {}});
  EXPECT_EQ(reading.unread, Unread::inch_fraction);
  EXPECT_EQ(reading.part, "1 1/2");
  EXPECT_EQ(reading.result, kScanStored);
}

TEST(ReadWhole, AnAmbiguousCommaNamesTheNumberAndWhereItsCommaStands) {
  double d = kUntouched;
  const numtext::Reading reading =
      numtext::read_reply("  -1,143 mm", numtext::scan_target(&d), {.unit = "in", .shown = {}});
  EXPECT_EQ(reading.unread, Unread::ambiguous_comma);
  EXPECT_EQ(reading.part, "-1,143");
  EXPECT_EQ(reading.comma, 2u);
}

TEST(ReadWhole, TheFaultsPartIsTheWordOrWhatIsLeftOver) {
  double d = kUntouched;
  EXPECT_EQ(
      numtext::read_reply("4.76 mmm", numtext::scan_target(&d), {.unit = "in", .shown = {}}).part,
      "mmm");
  EXPECT_EQ(numtext::read_reply("1//2", numtext::scan_target(&d), {.unit = "in", .shown = {}}).part,
            "//2");
}

// What the number was written as, for a question that gives it a meaning of its own.
TEST(ReadWhole, TellsAFractionAndTheUnitWritten) {
  double d = kUntouched;
  const numtext::Reading bare =
      numtext::read_reply("3/16", numtext::scan_target(&d), {.unit = "mm", .shown = {}});
  EXPECT_EQ(bare.unread, Unread::inch_fraction);  // a fraction is of an inch
  EXPECT_TRUE(bare.as_fraction);
  EXPECT_EQ(bare.unit, "");
  const numtext::Reading inches =
      numtext::read_reply(" 1\xc2\xbe in. ", numtext::scan_target(&d), {.unit = "mm", .shown = {}});
  EXPECT_TRUE(inches.whole());
  EXPECT_TRUE(inches.as_fraction);
  EXPECT_EQ(inches.unit, "in.");
  EXPECT_EQ(d, 44.45);
  const numtext::Reading decimal =
      numtext::read_reply("4.76mm", numtext::scan_target(&d), {.unit = "mm", .shown = {}});
  EXPECT_FALSE(decimal.as_fraction);
  EXPECT_EQ(decimal.unit, "mm");
}

TEST(ReadWhole, BlankRepliesAndCharactersAreNoFault) {
  double d = kUntouched;
  const numtext::Reading blank = numtext::read_reply(" \t", numtext::scan_target(&d));
  EXPECT_EQ(blank.result, kScanEndOfText);
  EXPECT_EQ(blank.unread, Unread::none);
  EXPECT_FALSE(blank.whole());
  char c = 0;
  EXPECT_TRUE(numtext::read_reply("xyz", numtext::scan_target(&c)).whole());
  EXPECT_EQ(c, 'x');
}

TEST(ReadWhole, IntegerRangesAreTheTargets) {
  std::int16_t s = kUntouched;
  EXPECT_EQ(numtext::read_reply("70000", numtext::scan_target(&s)).unread, Unread::out_of_range);
  EXPECT_EQ(s, kUntouched);
  EXPECT_TRUE(numtext::read_reply("-32768", numtext::scan_target(&s)).whole());
  std::uint16_t u = kUntouched;
  EXPECT_EQ(numtext::read_reply("-1", numtext::scan_target(&u)).unread, Unread::out_of_range);
}

// A question's unit as the reading takes it: the lengths by any of their names and in
// any letter case, the metric ones apart; any other text converts nothing.
TEST(ReadWhole, AQuestionsUnitIsALengthAMetricLengthOrNeither) {
  using numtext::UnitKind;
  const std::pair<std::string_view, UnitKind> cases[] = {
      {"in", UnitKind::length},
      {"Inches", UnitKind::length},
      {"ft", UnitKind::length},
      {"thou", UnitKind::length},
      {"mm", UnitKind::metric_length},
      {" MM ", UnitKind::metric_length},
      {"cm", UnitKind::metric_length},
      {"m", UnitKind::metric_length},
      {"\xc2\xb5m", UnitKind::metric_length},
      {"millimetres", UnitKind::metric_length},
      {"deg", UnitKind::not_a_length},
      {"", UnitKind::not_a_length},
      {"mmm", UnitKind::not_a_length},
  };
  for (const auto& [unit, kind] : cases) {
    EXPECT_EQ(numtext::unit_kind(unit), kind) << "'" << unit << "'";
  }
}

}  // namespace
