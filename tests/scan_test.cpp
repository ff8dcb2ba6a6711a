#include "console/scan.h"

#include "console/exact_ratio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>

namespace {

using console::kScanEndOfText;
using console::kScanNoMatch;
using console::kScanStored;
using Kind = console::ScanTarget::Kind;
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
  const int result = console::scan(c.reply, c.fmt, console::scan_target(&variable));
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
                    IntegerCase{Kind::int16, "%i", "5", kScanNoMatch, kUntouched},
                    IntegerCase{Kind::int16, "%x", "5", kScanNoMatch, kUntouched},
                    IntegerCase{Kind::int16, "%5d", "5", kScanNoMatch, kUntouched},
                    IntegerCase{Kind::int16, " %d", "5", kScanNoMatch, kUntouched},
                    IntegerCase{Kind::int16, "%d%d", "5", kScanNoMatch, kUntouched},
                    IntegerCase{Kind::int16, "d", "5", kScanNoMatch, kUntouched},
                    IntegerCase{Kind::int16, "%", "5", kScanNoMatch, kUntouched},
                    IntegerCase{Kind::int16, "", "", kScanNoMatch, kUntouched},
                    IntegerCase{Kind::int32, "%lld", "5", kScanNoMatch, kUntouched},
                    IntegerCase{Kind::real64, "%Lf", "5", kScanNoMatch, kUntouched},
                    IntegerCase{Kind::real32, "%hf", "5", kScanNoMatch, kUntouched},
                    IntegerCase{Kind::real64, "%la", "5", kScanNoMatch, kUntouched},
                    IntegerCase{Kind::character, "%s", "5", kScanNoMatch, kUntouched},
                    IntegerCase{Kind::character, "%lc", "5", kScanNoMatch, kUntouched}));

TEST(Scan, NoAddressIsNoMatch) {
  EXPECT_EQ(console::scan("5", "%d", {Kind::int16, nullptr}), kScanNoMatch);
  EXPECT_EQ(console::scan("5", "%lf", {Kind::real64, nullptr}), kScanNoMatch);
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
    EXPECT_EQ(console::scan(c.reply, c.fmt, console::scan_target(&variable)), c.result);
    EXPECT_TRUE(same_real(variable, c.value));
  } else {
    float variable = kUntouched;
    EXPECT_EQ(console::scan(c.reply, c.fmt, console::scan_target(&variable)), c.result);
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

// Beyond the largest finite double there is no value; below the smallest
// subnormal the nearest value is a zero of the reply's sign. The thresholds are
// the largest double plus half its spacing, and half the smallest subnormal.
INSTANTIATE_TEST_SUITE_P(
    DoubleRange, ScanReal,
    testing::Values(
        RealCase{"%lf", "1.7976931348623158e308", kScanStored, std::numeric_limits<double>::max()},
        RealCase{"%lf", "1.7976931348623159e308", kScanNoMatch, kUntouched},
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
    EXPECT_EQ(console::scan("2.5", single, console::scan_target(&f)), kScanStored) << single;
    EXPECT_EQ(console::scan("2.5", wide, console::scan_target(&d)), kScanStored) << wide;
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
  ASSERT_EQ(console::scan(reply, "%lf", console::scan_target(&d)), kScanStored);
  EXPECT_EQ(d, midpoint);
  ASSERT_EQ(static_cast<float>(midpoint), 1.0f);  // the double rounding the scan must avoid

  float f = 0;
  ASSERT_EQ(console::scan(reply, "%f", console::scan_target(&f)), kScanStored);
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
        RealCase{"%lf", "2 5/3", kScanStored, 11.0 / 3.0},
        RealCase{"%lf", "0003/016", kScanStored, 3.0 / 16.0},
        RealCase{"%lf", "0/5", kScanStored, 0.0}, RealCase{"%lf", "-0/5", kScanStored, -0.0},
        RealCase{"%lf", "  -3/8", kScanStored, -0.375}, RealCase{"%lf", "+3/8", kScanStored, 0.375},
        RealCase{"%lf", "1 1/2", kScanStored, 1.5}, RealCase{"%lf", "1\t 1/2", kScanStored, 1.5},
        RealCase{"%lf", "1-1/2", kScanStored, 1.5}, RealCase{"%lf", "1 1/2 in", kScanStored, 1.5},
        RealCase{"%lf", "-1 1/2", kScanStored, -1.5}, RealCase{"%lf", "-1-1/2", kScanStored, -1.5},
        RealCase{"%lf", "3 / 16", kScanStored, 3.0 / 16.0},
        RealCase{"%lf", "1 /2", kScanStored, 0.5}, RealCase{"%lf", "1/ 2", kScanStored, 0.5},
        RealCase{"%lf", "1 1 / 2", kScanStored, 1.5}, RealCase{"%lf", "1- 1/2", kScanStored, 1.5},
        RealCase{"%lf", "1 - 1/2", kScanStored, 1.5}, RealCase{"%lf", "1 -1/2", kScanStored, 1.5},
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
                    // The largest ratio there is: 4294967295 * 4294967296 / 4294967295.
                    RealCase{"%lf", "4294967295 4294967295/4294967295", kScanStored, 4294967296.0},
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
                    RealCase{"%f", "4294967295 4294967295/4294967295", kScanStored, 4294967296.0}));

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
  ASSERT_EQ(console::scan(reply, "%lf", console::scan_target(&d)), kScanStored);
  EXPECT_EQ(d, 2147483776.0);
  ASSERT_EQ(static_cast<float>(d), 2147483648.0f);  // the double rounding the scan must avoid

  float f = 0;
  ASSERT_EQ(console::scan(reply, "%f", console::scan_target(&f)), kScanStored);
  EXPECT_EQ(f, 2147483904.0f);
}

// Fractions are for reals only: an integer question reads "3/16" as 3.
TEST(ScanFraction, IntegerTargetsReadTheWholeNumberOnly) {
  std::int16_t sides = kUntouched;
  EXPECT_EQ(console::scan("3/16", "%d", console::scan_target(&sides)), kScanStored);
  EXPECT_EQ(sides, 3);
  std::uint32_t count = kUntouched;
  EXPECT_EQ(console::scan("1 1/2", "%lu", console::scan_target(&count)), kScanStored);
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
    ASSERT_EQ(console::nearest_double(numerator, denominator),
              static_cast<double>(numerator) / static_cast<double>(denominator))
        << numerator << " / " << denominator;

    const std::uint64_t small_numerator = draw(24);
    const auto small_denominator = static_cast<std::uint32_t>(std::max<std::uint64_t>(draw(24), 1));
    ASSERT_EQ(console::nearest_float(small_numerator, small_denominator),
              static_cast<float>(small_numerator) / static_cast<float>(small_denominator))
        << small_numerator << " / " << small_denominator;
  }
}

}  // namespace
