// SPDX-License-Identifier: MIT
// The two roundings of a real to decimal digits, on their integers: the product with
// a rounded-up power of ten, its exact fallback, and the rounding to fewer digits.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "numtext/decimal_digits.h"

namespace {

using numtext::Significant;
using numtext::detail::round_by_product;
using numtext::detail::round_exactly;

std::string shown(const Significant& s) {
  return std::to_string(s.significand) + "e" + std::to_string(s.exponent);
}

// Whole numbers of 17 to 22 digits that a double holds exactly, with at most 16
// significant ones: 2 * x * 10^(15 - d) is then a whole number, which a rounded-up
// power of ten below 1 overshoots by a hair. No table error bound can tell that
// from a value just below it, so these take the exact way.
TEST(FirstRounding, ProductsOnAWholeNumberFallBackToTheExactExpansion) {
  struct Case {
    double value;
    Significant expected;  // from the decimal digits of the value, by hand
  };
  for (const Case& c : {
           Case{1e17, {1000000000000000, 17}},
           {1e20, {1000000000000000, 20}},
           {1e22, {1000000000000000, 22}},
           {3e17, {3000000000000000, 17}},
           {123e18, {1230000000000000, 20}},
       }) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(round_by_product(c.value), std::nullopt);
    EXPECT_EQ(shown(numtext::round_to_significant(c.value)), shown(c.expected));
  }
}

TEST(FirstRounding, HandWorkedValues) {
  struct Case {
    double value;
    Significant expected;
  };
  for (const Case& c : {
           Case{0.1875, {1875000000000000, -1}},
           {0.1, {1000000000000000, -1}},  // 0.1000000000000000055...
           {1.0 / 3.0, {3333333333333333, -1}},
           {2.675, {2675000000000000, 0}},  // 2.67499999999999982236431605997495353221893310546875
           {1.0000152587890625, {1000015258789063, 0}},  // the tie at digit 17 goes up
           {0.03125, {3125000000000000, -2}},
           {9999999999999999.0, {1000000000000000, 16}},     // the nearest double is 10^16
           {9.9999999999999995e-5, {9999999999999999, -5}},  // 0.0000999999999999999912...
           {DBL_MAX, {1797693134862316, 308}},
           {DBL_MIN, {2225073858507201, -308}},
           {DBL_TRUE_MIN, {4940656458412465, -324}},
           {2 * DBL_TRUE_MIN, {9881312916824931, -324}},
       }) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(shown(numtext::round_to_significant(c.value)), shown(c.expected));
    EXPECT_EQ(shown(round_exactly(c.value)), shown(c.expected));
  }
  EXPECT_TRUE(numtext::round_to_significant(0.0).is_zero());
}

// The product and the exact expansion are two independent computations of the same
// rule: wherever the product decides, it must give what the expansion gives.
TEST(FirstRounding, ProductAgreesWithTheExactExpansionOverTheWholeRange) {
  std::mt19937_64 random(1234);
  int decided = 0;
  for (int i = 0; i < 200000; ++i) {
    const double value = std::fabs(std::bit_cast<double>(random()));
    if (!std::isfinite(value) || value == 0) continue;
    const std::optional<Significant> product = round_by_product(value);
    if (!product) continue;
    ++decided;
    ASSERT_EQ(shown(*product), shown(round_exactly(value))) << std::hexfloat << value;
  }
  // Random bit patterns are almost never undecided.
  EXPECT_GT(decided, 190000);
  for (int k = -323; k <= 308; ++k) {
    double value = std::pow(10.0, k);
    for (int step = 0; step < 4; ++step, value = std::nextafter(value, INFINITY)) {
      if (value == 0) continue;
      if (const std::optional<Significant> product = round_by_product(value)) {
        ASSERT_EQ(shown(*product), shown(round_exactly(value))) << std::hexfloat << value;
      }
    }
  }
}

TEST(SecondRounding, KeepsDigitsHalfAwayFromZero) {
  struct Case {
    Significant value;
    int kept;
    Significant expected;
  };
  for (const Case& c : {
           Case{{1250000000000000, -1}, 2, {1300000000000000, -1}},  // 0.125 to 0.13
           {{1249999999999999, -1}, 2, {1200000000000000, -1}},
           {{9995000000000000, 1}, 3, {1000000000000000, 2}},  // 99.95 to 100
           {{9994999999999999, 1}, 3, {9990000000000000, 1}},
           {{5000000000000000, -5}, 0, {1000000000000000, -4}},  // all dropped, first is 5
           {{4999999999999999, -5}, 0, {}},
           {{1234567890123456, 3}, -1, {}},
           {{1234567890123456, 3}, 16, {1234567890123456, 3}},
           {{1234567890123456, 3}, 40, {1234567890123456, 3}},
           {{1234567890123456, 3}, 15, {1234567890123460, 3}},
           {{}, 3, {}},
       }) {
    SCOPED_TRACE(shown(c.value) + " to " + std::to_string(c.kept));
    EXPECT_EQ(shown(numtext::round_half_away(c.value, c.kept)), shown(c.expected));
  }
}

TEST(DigitText, SixteenCharactersWithLeadingZeros) {
  const auto text = [](std::uint64_t n) {
    const numtext::DigitText t = numtext::digit_text(n);
    return std::string(t.data(), t.size());
  };
  EXPECT_EQ(text(1234567890123456), "1234567890123456");
  EXPECT_EQ(text(9999999999999999), "9999999999999999");
  EXPECT_EQ(text(1000000000000005), "1000000000000005");
  EXPECT_EQ(text(0), "0000000000000000");
  EXPECT_EQ(text(42), "0000000000000042");
  // Every digit in every place, against the library's own integer text.
  std::mt19937_64 random(99);
  for (int i = 0; i < 100000; ++i) {
    const std::uint64_t n = random() % 10000000000000000;
    const std::string expected = std::to_string(n);
    ASSERT_EQ(text(n), std::string(16 - expected.size(), '0') + expected);
  }
}

// The sanitizer and fuzzing builds check the rules the code states: a broken one
// stops the program with its text instead of going on with a wrong number.
TEST(StatedRules, ABrokenRuleStopsTheProgramWhereRulesAreChecked) {
#if defined(COLLET_CHECK_RULES) || !defined(NDEBUG)
  EXPECT_DEATH(numtext::digit_text(10000000000000000), "rule broken: significand <");
  EXPECT_DEATH(numtext::round_to_significant(-1.0), "rule broken: magnitude >= 0");
#else
  GTEST_SKIP() << "this build does not check stated rules";
#endif
}

}  // namespace
