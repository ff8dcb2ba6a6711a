// The decimal-place search: the fewest decimals that write a real and read it back
// within 1e-9.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "dialog/dialog.h"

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

}  // namespace
