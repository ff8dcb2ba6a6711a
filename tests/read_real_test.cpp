// SPDX-License-Identifier: MIT
#include "numtext/read_real.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <string_view>

namespace {

constexpr double kUntouched = 77;  // a failed read keeps it

template <class Real>
struct RealCase {
  std::string_view text;
  std::size_t length;  // 0: no number, the variable keeps kUntouched
  Real value;
  bool overflow;
};

template <class Real>
void PrintTo(const RealCase<Real>& c, std::ostream* os) {
  *os << '"' << c.text << '"';
}

template <class Real>
void expect_read(const RealCase<Real>& c) {
  Real value = static_cast<Real>(kUntouched);
  const numtext::RealRead read = numtext::read_real(c.text, value);
  EXPECT_EQ(read.length, c.length);
  EXPECT_EQ(read.overflow, c.overflow);
  if (std::isnan(c.value)) {
    EXPECT_TRUE(std::isnan(value));
  } else {
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(std::signbit(value), std::signbit(c.value));
  }
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class ReadDouble : public testing::TestWithParam<RealCase<double>> {};

TEST_P(ReadDouble, GivesTheNearestDoubleAndTheLengthRead) {
  expect_read(GetParam());
}

// Ties and thresholds worked out on the exact values: doubles above 2^53 are 2 apart,
// with 2^53 + 2 the odd one; the smallest subnormal is 2^-1074, and 2^-1075 is
// 2.47032822920623272088...e-324.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadDouble,
    testing::Values(
        RealCase<double>{"0.1875 in", 6, 0.1875, false},
        RealCase<double>{"9007199254740993", 16, 9007199254740992.0, false},
        RealCase<double>{"9007199254740995", 16, 9007199254740996.0, false},
        // A digit far beyond the 19th still breaks the tie.
        RealCase<double>{"9007199254740993.00000000000000000000001", 40, 9007199254740994.0, false},
        RealCase<double>{"2.4703282292062328e-324", 23, std::numeric_limits<double>::denorm_min(),
                         false},
        RealCase<double>{"2.4703282292062327e-324", 23, 0.0, false},
        RealCase<double>{"-1e-400", 7, -0.0, false},
        RealCase<double>{"1.7976931348623158e308", 22, std::numeric_limits<double>::max(), false},
        RealCase<double>{"1e309", 5, kInf, true},
        RealCase<double>{"-1e99999999999999999999", 23, -kInf, true},
        RealCase<double>{"inf", 3, kInf, false}, RealCase<double>{"-Infinity", 9, -kInf, false},
        RealCase<double>{"infinit", 3, kInf, false}, RealCase<double>{"NaN", 3, kNaN, false},
        RealCase<double>{"nan(x1_) ", 8, kNaN, false},
        // The longest prefix that is a number, and nothing after it.
        RealCase<double>{"5.", 2, 5.0, false}, RealCase<double>{".5", 2, 0.5, false},
        RealCase<double>{"1e", 1, 1.0, false}, RealCase<double>{"1E+5x", 4, 1e5, false},
        RealCase<double>{"2e-3/4", 4, 0.002, false}, RealCase<double>{"0x10", 1, 0.0, false},
        // No number: no blank skipped, no plus sign, no lone point or sign.
        RealCase<double>{"", 0, kUntouched, false}, RealCase<double>{" 1", 0, kUntouched, false},
        RealCase<double>{"+1", 0, kUntouched, false}, RealCase<double>{".", 0, kUntouched, false},
        RealCase<double>{"-", 0, kUntouched, false}, RealCase<double>{"e5", 0, kUntouched, false},
        RealCase<double>{"in", 0, kUntouched, false},
        RealCase<double>{"--1", 0, kUntouched, false}));

class ReadFloat : public testing::TestWithParam<RealCase<float>> {};

TEST_P(ReadFloat, GivesTheNearestFloatAndTheLengthRead) {
  expect_read(GetParam());
}

// Floats above 2^24 are 2 apart; the float range ends at 2^128 - 2^103 =
// 340282356779733661637539395458142568448, half a step above the largest float; the
// smallest subnormal is 2^-149, about 1.4e-45.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadFloat,
    testing::Values(
        RealCase<float>{"16777217", 8, 16777216.0f, false},
        RealCase<float>{"16777219", 8, 16777220.0f, false},
        RealCase<float>{"16777217.000000000000000000001", 30, 16777218.0f, false},
        RealCase<float>{"0.1", 3, 0.1f, false},
        RealCase<float>{"3.4028235677973366e38", 21, std::numeric_limits<float>::max(), false},
        RealCase<float>{"3.4028235677973367e38", 21, std::numeric_limits<float>::infinity(), true},
        RealCase<float>{"-1e-46", 6, -0.0f, false},
        RealCase<float>{"1.5e-45", 7, std::numeric_limits<float>::denorm_min(), false},
        RealCase<float>{"+1", 0, static_cast<float>(kUntouched), false}));

}  // namespace
