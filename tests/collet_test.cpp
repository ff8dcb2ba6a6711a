// The bore calculation against the shop's worked example, hand-worked geometry and an
// independent closed-form computation in plain double arithmetic.
#include "calc/collet.h"
#include "support/closed_form_bore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>

namespace {

using calc::BoreError;
using calc::collet_bore;

constexpr double kDefaultFlats = 0.1875;
constexpr double kDefaultSlot = 0.045;

using test_support::closed_form_bore;

// Half a unit of the 15th significant digit of `value`: the worked example's table is
// given to 15 significant digits, trailing zeros dropped.
double half_unit_of_15_digits(double value) {
  return 0.5 * std::pow(10.0, std::floor(std::log10(std::fabs(value))) - 14);
}

TEST(ColletBore, WorkedExampleWithTheDefaults) {
  const auto [b, error] = collet_bore({6, kDefaultFlats, kDefaultSlot});
  ASSERT_EQ(error, BoreError::none);

  struct Row {
    const char* name;
    double got;
    double table;
  };
  const Row rows[] = {
      {"half_angle", b.half_angle, 30},
      {"angle", b.angle, 0.5235987755983},
      {"cosine", b.cosine, 0.866025403784438},
      {"sine", b.sine, 0.500000000000001},
      {"half_slot_squared", b.half_slot_squared, 0.00050625},
      {"along_slot", b.along_slot, 0.0952627944162883},
      {"radicand", b.radicand, 0.00958125000000001},
      {"diameter", b.diameter, 0.195767719504519},
  };
  for (const Row& row : rows) {
    EXPECT_NEAR(row.got, row.table, half_unit_of_15_digits(row.table)) << row.name;
  }
  // The degree factor is a little above pi / 180, so the sine of "30 degrees" is not
  // one half: that is what the table's last digit of the sine records.
  EXPECT_GT(b.sine, 0.5);
}

struct Case {
  std::int16_t sides;
  double flats;
  double slot;
  double printed;  // the diameter as the shop writes it, four decimals
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.sides << " sides, " << c.flats << " flats, " << c.slot << " slot";
}

class ColletBoreCases : public testing::TestWithParam<Case> {};

TEST_P(ColletBoreCases, AgreesWithTheShopsFigureAndTheClosedForm) {
  const Case c = GetParam();
  const auto [b, error] = collet_bore({c.sides, c.flats, c.slot});
  ASSERT_EQ(error, BoreError::none);
  EXPECT_NEAR(b.diameter, c.printed, 0.5e-4);
  const double expected = closed_form_bore(c.sides, c.flats, c.slot);
  EXPECT_NEAR(b.diameter, expected, 1e-13 * std::fabs(expected));
}

INSTANTIATE_TEST_SUITE_P(
    ShopFigures, ColletBoreCases,
    testing::Values(Case{3, kDefaultFlats, kDefaultSlot, 0.3004},
                    Case{4, kDefaultFlats, kDefaultSlot, 0.2247},
                    Case{5, kDefaultFlats, kDefaultSlot, 0.2041},
                    Case{8, kDefaultFlats, kDefaultSlot, 0.1897}, Case{4, 1, 0.1, 1.3180},  //
                    Case{8, 1, 0.1, 1.0458},                                                //
                    Case{-6, kDefaultFlats, kDefaultSlot, 0.2466},    // slot term added
                    Case{6, -kDefaultFlats, kDefaultSlot, 0.2466},    // negative flats alike
                    Case{32767, kDefaultFlats, kDefaultSlot, 0.1928}  // nearly a circle
                    ));

TEST(ColletBore, WithoutSlotItIsTheAcrossCornersDimension) {
  // The diagonal of the unit square, and the hexagon's flats over cos 30 degrees. The
  // degree factor turns the half angle a few 1e-15 of a radian too far, which moves the
  // last digits of a double but none of the shop's four.
  EXPECT_NEAR(collet_bore({4, 1, 0}).bore.diameter, std::sqrt(2.0), 1e-14);
  EXPECT_NEAR(collet_bore({4, 1, 0}).bore.diameter, 1.4142, 0.5e-4);
  EXPECT_NEAR(collet_bore({6, kDefaultFlats, 0}).bore.diameter, 2 * kDefaultFlats / std::sqrt(3.0),
              1e-14);
  EXPECT_NEAR(collet_bore({6, kDefaultFlats, 0}).bore.diameter, 0.2165, 0.5e-4);
}

TEST(ColletBore, OneSideGivesTheHypotenuseOfFlatsAndSlot) {
  // 180 degrees: the cosine is -1 and the sine all but 0, so the bore is sqrt(F^2 + w^2).
  const auto [b, error] = collet_bore({1, kDefaultFlats, kDefaultSlot});
  ASSERT_EQ(error, BoreError::none);
  EXPECT_EQ(b.cosine, -1.0);
  EXPECT_NEAR(b.diameter, std::hypot(kDefaultFlats, kDefaultSlot), 1e-15);
  EXPECT_NEAR(b.diameter, 0.1928, 0.5e-4);

  // With no slot every step is exact in binary: 0.03125 comes out exactly.
  EXPECT_EQ(collet_bore({1, 0.03125, 0}).bore.diameter, 0.03125);
}

TEST(ColletBore, TwoSidesGiveAHugeFiniteDiameter) {
  // At 90 degrees the cosine is minus the excess of the angle over pi / 2, which comes
  // from the degree factor being above pi / 180. (The long double pi is itself good to
  // about 5e-20, hence the tolerance.)
  constexpr long double kPi = 3.141592653589793238462643383279502884L;
  for (const std::int16_t sides : {2, -2}) {
    const auto [b, error] = collet_bore({sides, kDefaultFlats, kDefaultSlot});
    ASSERT_EQ(error, BoreError::none) << sides;
    const long double excess = std::fabs(static_cast<long double>(b.angle)) - kPi / 2;
    EXPECT_NEAR(b.cosine, -static_cast<double>(excess), 1e-19) << sides;
    EXPECT_LT(b.cosine, -3.4e-15) << sides;
    EXPECT_NEAR(b.diameter, closed_form_bore(sides, kDefaultFlats, kDefaultSlot),
                1e-13 * b.diameter);
  }
  EXPECT_NEAR(collet_bore({2, kDefaultFlats, kDefaultSlot}).bore.diameter, 4.08e13, 0.005e13);
  EXPECT_NEAR(collet_bore({-2, kDefaultFlats, kDefaultSlot}).bore.diameter, 6.66e13, 0.005e13);
}

TEST(ColletBore, RadicandAtTheEdgeOfTheDoubleRange) {
  // For 6 sides and no slot the radicand is flats^2 / 3: it overflows for flats above
  // sqrt(3 * DBL_MAX), about 2.32e154.
  EXPECT_EQ(collet_bore({6, 2.3e154, 0}).error, BoreError::none);
  EXPECT_EQ(collet_bore({6, 2.4e154, 0}).error, BoreError::no_finite);
}

TEST(ColletBore, JobsWithoutADiameter) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
  struct Row {
    calc::Job job;
    BoreError error;
  };
  const Row rows[] = {
      {{0, kDefaultFlats, kDefaultSlot}, BoreError::zero_sides},
      {{6, 1e200, kDefaultSlot}, BoreError::no_finite},  // the radicand overflows
      {{6, kDefaultFlats, 1e200}, BoreError::no_finite},
      {{6, kInf, kDefaultSlot}, BoreError::no_finite},
      {{6, -kInf, kDefaultSlot}, BoreError::no_finite},
      {{6, kDefaultFlats, kInf}, BoreError::no_finite},
      {{6, kNan, kDefaultSlot}, BoreError::no_finite},
      {{6, kDefaultFlats, kNan}, BoreError::no_finite},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(collet_bore(row.job).error, row.error)
        << row.job.sides << " " << row.job.flats << " " << row.job.slot;
  }
}

}  // namespace
