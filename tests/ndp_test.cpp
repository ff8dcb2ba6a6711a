// SPDX-License-Identifier: MIT
// The decimal-place search: the fewest decimals that write a real and read it back
// within 1e-9.
#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "dialog/dialog.h"
#include "numtext/format.h"

namespace {

struct DoubleCase {
  double value;
  const char* fmt;
  int decimals;
};

TEST(Ndp, Doubles) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  for (const DoubleCase& c : {
           DoubleCase{6.0, "lf", 0},
           {0.1875, "lf", 4},
           {0.045, "lf", 3},
           {1.0 / 3.0, "lf", 9},  // '0.333333333' is within 1e-9, though not equal
           {1e-10, "lf", 0},      // '0' is within 1e-9
           {0.1875, "le", 3},     // '1.875e-01'
           {1e6 / 3.0, "le", 10},
           {1.0 / 3.0, "le", 8},
           {0.1875, "lg", 4},  // significant digits: '0.1875'
           {-0.1875, "Lf", 4},
           {0.1875, "5.2lf in", 4},  // only the letter counts
           // Every trial text of the largest double lies beyond the double range.
           {-std::numeric_limits<double>::max(), "lf", 10},
           {std::numeric_limits<double>::denorm_min(), "le", 0},  // '5e-324' reads back
           {kInf, "lf", 0},
           {-kInf, "le", 0},
           {std::numeric_limits<double>::quiet_NaN(), "lf", 0},
       }) {
    SCOPED_TRACE(std::to_string(c.value) + " with '" + c.fmt + "'");
    EXPECT_EQ(dialog::ndp(&c.value, c.fmt), c.decimals);
  }
}

TEST(Ndp, FloatsReadBackAsTheNearestFloat) {
  struct FloatCase {
    float value;
    const char* fmt;
    int decimals;
  };
  for (const FloatCase& c : {
           FloatCase{0.1f, "f", 1},  // '0.1' rounded to float is that very float
           {0.1875f, "f", 4},
           {12345.678f, "f", 3},  // the float is 12345.677734375: '12345.678' gives it back
           // The float 0.3333333432674407958984375 lies 2^-25 from its neighbours:
           // '3.333333e-01' is 4.3e-8 below it, nearer the float below; '3.3333334e-01'
           // gives it back.
           {1.0f / 3.0f, "e", 7},
           {std::numeric_limits<float>::infinity(), "f", 0},
       }) {
    SCOPED_TRACE(std::to_string(c.value) + " with '" + c.fmt + "'");
    EXPECT_EQ(dialog::ndp(&c.value, c.fmt), c.decimals);
  }
}

// The rule as it reads: for 0 to 9 decimals, write the value with that precision,
// read the text back, and take the first count whose number lies within 1e-9 of the
// value (a float comparing the float nearest to the number).
// Rounding to nearest, past the largest float from halfway to 2^128 on an infinity.
float float_nearest(double number) {
  if (std::fabs(number) <= std::numeric_limits<float>::max()) return static_cast<float>(number);
  const float beyond = std::fabs(number) < 0x1.ffffffp127 ? std::numeric_limits<float>::max()
                                                          : std::numeric_limits<float>::infinity();
  return std::signbit(number) ? -beyond : beyond;
}

template <class Real>
int decimals_by_the_rule(Real value, char letter) {
  for (int decimals = 0; decimals <= 9; ++decimals) {
    const std::string fmt = "%." + std::to_string(decimals) + letter;
    char text[512];
    const numtext::FormatResult written =
        numtext::format(text, numtext::runtime_format(fmt), static_cast<double>(value));
    if (!written) continue;
    // A text beyond the range of a double does not read back.
    const std::string digits(text, written.size);
    char* end = nullptr;
    errno = 0;
    const double number = std::strtod(digits.c_str(), &end);
    if (end != digits.c_str() + digits.size()) continue;
    if (errno == ERANGE && (number == 0 || std::isinf(number))) continue;
    const double difference =
        std::is_same_v<Real, float>
            ? std::fabs(static_cast<double>(value) - static_cast<double>(float_nearest(number)))
            : std::fabs(static_cast<double>(value) - number);
    if (difference < 1e-9) return decimals;
  }
  return 10;
}

template <class Real>
void expect_as_the_rule(Real value) {
  for (const char letter : std::string_view("eEfFgG")) {
    const std::string fmt =
        std::is_same_v<Real, float> ? std::string(1, letter) : std::string("l") + letter;
    // %f of a huge value is hundreds of digits long; both sides take it.
    ASSERT_EQ(dialog::ndp(&value, fmt.c_str()), decimals_by_the_rule(value, letter))
        << fmt << " of " << std::hexfloat << value;
  }
}

TEST(Ndp, AgreesWithTheRuleOnManyValues) {
  std::mt19937_64 random(20261222);
  std::uniform_int_distribution<int> digit_count(1, 12);
  std::uniform_int_distribution<int> scale(-12, 14);
  for (int i = 0; i < 4000; ++i) {
    // Every bit pattern, so the whole range of both types.
    const auto bits = random();
    const double any_double = std::bit_cast<double>(bits);
    const float any_float = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    if (std::isfinite(any_double)) expect_as_the_rule(any_double);
    if (std::isfinite(any_float)) expect_as_the_rule(any_float);

    // Short decimals as a shop types them, and their neighbours: where the counts differ.
    const auto limit = static_cast<std::uint64_t>(std::pow(10.0, digit_count(random)));
    const double decimal =
        static_cast<double>(random() % limit) * std::pow(10.0, scale(random)) * (bits % 2 ? -1 : 1);
    expect_as_the_rule(decimal);
    expect_as_the_rule(std::nextafter(decimal, 0.0));
    expect_as_the_rule(std::nextafter(decimal, INFINITY));
    expect_as_the_rule(static_cast<float>(decimal));
    if (HasFatalFailure()) return;
  }
}

}  // namespace
