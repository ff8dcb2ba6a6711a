// SPDX-License-Identifier: MIT
// Differential check of real number texts against a slow model of the rule that
// shares nothing with the formatter (tests/support/exact_decimal.h).
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "numtext/format.h"
#include "tests/support/exact_decimal.h"

namespace {

using oracle::Exact;
using oracle::exact_decimal;
using oracle::RealFormat;

std::string hex_float(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%a", value);  // names the value in a failure message only
  return text;
}

// ---- The comparison ----------------------------------------------------------------

void expect_same_as_oracle(double value, const RealFormat& format) {
  const std::string fmt = format.text();
  char buffer[1024];
  const numtext::FormatResult result = numtext::format(buffer, numtext::runtime_format(fmt), value);
  ASSERT_EQ(result.error, numtext::FormatError::none) << fmt << " of " << hex_float(value);
  const std::string expected = oracle::real_text(value, format);
  ASSERT_EQ(std::string(buffer), expected)
      << fmt << " of " << hex_float(value) << " (" << exact_decimal(std::fabs(value)).digits << " e"
      << exact_decimal(std::fabs(value)).exponent << ")";
}

// Every precision 0..20 of %f and %e and a few of %g, for the values that matter most.
void expect_all_precisions(double value) {
  for (int p = 0; p <= 20; ++p) {
    if (std::fabs(value) < 1e100) expect_same_as_oracle(value, {'f', p, false});
    expect_same_as_oracle(value, {'e', p, false});
    expect_same_as_oracle(value, {'g', p, p % 3 == 0});
    if (testing::Test::HasFatalFailure()) return;
  }
}

// One %f (where the text stays short), one %e and one %g at random precisions.
void expect_random_formats(double value, std::mt19937_64& random) {
  std::uniform_int_distribution<int> precision(0, 20);
  std::uniform_int_distribution<int> coin(0, 1);
  if (std::fabs(value) < 1e100) {
    expect_same_as_oracle(value, {coin(random) ? 'f' : 'F', precision(random), coin(random) == 1});
  }
  expect_same_as_oracle(value, {coin(random) ? 'e' : 'E', precision(random), coin(random) == 1});
  expect_same_as_oracle(value, {coin(random) ? 'g' : 'G', precision(random), coin(random) == 1});
}

double with_random_sign(double value, std::mt19937_64& random) {
  return random() % 2 ? -value : value;
}

TEST(FormatOracle, RandomDoublesOverTheWholeRange) {
  std::mt19937_64 random(20240601);
  for (int i = 0; i < 60000; ++i) {
    const double value = std::bit_cast<double>(random());
    if (!std::isfinite(value)) continue;
    expect_random_formats(value, random);
    if (HasFatalFailure()) return;
  }
}

// Short decimal texts read as doubles, and their neighbours a few ulps away: the
// values whose 17th digit and beyond sit right at a rounding tie.
TEST(FormatOracle, ShortDecimalsAndTheirNeighbours) {
  std::mt19937_64 random(7);
  std::uniform_int_distribution<int> digit_count(1, 7);
  std::uniform_int_distribution<int> scale(0, 12);
  for (int i = 0; i < 20000; ++i) {
    const auto limit = static_cast<std::uint64_t>(std::pow(10, digit_count(random)));
    const auto numerator = static_cast<double>(random() % limit);
    const double decimal = numerator / std::pow(10.0, scale(random));
    double below = decimal, above = decimal;
    expect_random_formats(with_random_sign(decimal, random), random);
    for (int ulps = 0; ulps < 3; ++ulps) {
      below = std::nextafter(below, 0.0);
      above = std::nextafter(above, INFINITY);
      expect_random_formats(with_random_sign(below, random), random);
      expect_random_formats(with_random_sign(above, random), random);
    }
    if (HasFatalFailure()) return;
  }
  for (double value : {0.125, 2.675, 1.0005, 0.045, 1.5e-5, 0.5772, 1.005, 0.03125, 9.9996}) {
    double neighbour = std::nextafter(value, 0.0);
    for (int i = 0; i < 3; ++i, neighbour = std::nextafter(neighbour, INFINITY)) {
      expect_all_precisions(neighbour);
      if (HasFatalFailure()) return;
    }
  }
}

// Odd multiples of 2^-n: exact binary fractions with short expansions ending in 5,
// which make the exact ties of both roundings.
TEST(FormatOracle, ExactBinaryTies) {
  std::mt19937_64 random(11);
  std::uniform_int_distribution<int> power(1, 70);
  for (int i = 0; i < 30000; ++i) {
    const auto odd = static_cast<double>((random() % (1u << 24)) | 1u);
    const double value = std::ldexp(odd, -power(random));
    expect_random_formats(with_random_sign(value, random), random);
    if (HasFatalFailure()) return;
  }
  expect_all_precisions(1.0000152587890625);  // 1 + 2^-16
}

TEST(FormatOracle, NearPowersOfTenAndExtremes) {
  for (int k = -320; k <= 308; ++k) {
    double value = std::pow(10.0, k);
    for (int ulps = 0; ulps < 3; ++ulps)
      value = std::nextafter(value, 0.0);
    for (int step = 0; step < 6; ++step, value = std::nextafter(value, INFINITY)) {
      if (k % 16 == 0) {
        expect_all_precisions(value);
      } else {
        std::mt19937_64 random(static_cast<std::uint64_t>(k + 1000) * 8 + step);
        expect_random_formats(value, random);
      }
      if (HasFatalFailure()) return;
    }
  }
  for (double value : {DBL_MAX, std::nextafter(DBL_MAX, 0.0), DBL_MIN, std::nextafter(DBL_MIN, 0.0),
                       DBL_TRUE_MIN, 2 * DBL_TRUE_MIN, 0.0, -0.0, -DBL_MAX, -DBL_TRUE_MIN}) {
    expect_all_precisions(value);
    if (HasFatalFailure()) return;
  }
}

// %f of the largest magnitudes, which the tests above leave to %e and %g: every
// integer digit is written, 16 significant ones and then zeros.
TEST(FormatOracle, FixedFormOfHugeValues) {
  std::mt19937_64 random(5);
  std::uniform_int_distribution<int> precision(0, 20);
  std::uniform_int_distribution<int> coin(0, 1);
  for (int k = 100; k <= 308; ++k) {
    double value = std::nextafter(std::pow(10.0, k), 0.0);
    for (int step = 0; step < 3; ++step, value = std::nextafter(value, INFINITY)) {
      expect_same_as_oracle(with_random_sign(value, random),
                            {coin(random) ? 'f' : 'F', precision(random), coin(random) == 1});
      if (HasFatalFailure()) return;
    }
  }
  for (int i = 0; i < 2000; ++i) {
    const double value = std::ldexp(1.0 + static_cast<double>(random() >> 12) * 0x1p-52,
                                    std::uniform_int_distribution<int>(333, 1023)(random));
    expect_same_as_oracle(with_random_sign(value, random), {'f', precision(random), false});
    if (HasFatalFailure()) return;
  }
  for (int p = 0; p <= 20; ++p) {
    expect_same_as_oracle(DBL_MAX, {'f', p, p % 2 == 0});
    expect_same_as_oracle(-std::nextafter(DBL_MAX, 0.0), {'F', p, false});
    if (HasFatalFailure()) return;
  }
}

// Doubles whose exact digits 17 to 24 round to "50000000" without being a tie: the
// only values for which the digits generated at first cannot decide. They are
// built, not searched for: for m * 2^-k, digit 16 stands at 10^-p and the tail
// beyond it is (m * 5^p mod 2^(k-p)) / 2^(k-p), so m is chosen to make that tail
// one half plus or minus a few parts in 2^(k-p).
TEST(FormatOracle, TailsTooCloseToAHalfToDecideEarly) {
  std::mt19937_64 random(3);
  int near_ties = 0;
  for (int binade = -20; binade <= 20; ++binade) {
    const int k = 52 - binade;  // value in [2^binade, 2^(binade + 1)) is m * 2^-k
    const int lowest_exponent = static_cast<int>(std::floor(binade * std::log10(2.0)));
    for (int decimal_exponent = lowest_exponent; decimal_exponent <= lowest_exponent + 1;
         ++decimal_exponent) {
      const int p = 15 - decimal_exponent;
      const int bits = k - p;
      if (p < 0 || bits < 30 || bits > 52) continue;
      const std::uint64_t modulus_mask = (std::uint64_t{1} << bits) - 1;
      std::uint64_t five_p = 1;
      for (int i = 0; i < p; ++i)
        five_p *= 5;                   // modulo 2^64, which is all that counts
      std::uint64_t inverse = five_p;  // Newton's step doubles the good bits
      for (int i = 0; i < 6; ++i)
        inverse *= 2 - five_p * inverse;
      for (const std::int64_t offset : {-5, -1, 0, 1, 7}) {
        const std::uint64_t tail = (std::uint64_t{1} << (bits - 1)) + offset;
        std::uint64_t m = (tail * inverse) & modulus_mask;
        // Random bits above the residue, and the leading bit: a 53-bit mantissa.
        const std::uint64_t high_bits = (random() >> 12) & ~modulus_mask;
        m |= high_bits | std::uint64_t{1} << 52;
        const double value = std::ldexp(static_cast<double>(m), -k);
        const Exact exact = exact_decimal(value);
        const std::string digits = exact.digits + std::string(32, '0');
        const std::string tail8 = digits.substr(16, 8);
        const bool undecided =
            (tail8 == "50000000" && digits[24] < '5') || (tail8 == "49999999" && digits[24] >= '5');
        near_ties += undecided;
        expect_all_precisions(value);
        expect_all_precisions(-value);
        if (HasFatalFailure()) return;
      }
    }
  }
  // The construction must really reach the undecided tails, or this test shows nothing.
  EXPECT_GE(near_ties, 50);
}

}  // namespace
