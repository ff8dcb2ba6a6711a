// SPDX-License-Identifier: MIT
// The bore calculation against the shop's worked example, hand-worked geometry and an
// independent closed-form computation in plain double arithmetic.
#include "calc/collet.h"
#include "support/closed_form_bore.h"
#include "support/exact_angles.h"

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
                    Case{-6, kDefaultFlats, kDefaultSlot, 0.2466},  // slot term added
                    Case{6, -kDefaultFlats, kDefaultSlot, 0.2466},  // negative flats alike
                    Case{32767, kDefaultFlats, 0, 0.1875}           // nearly a circle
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
      {{6, kDefaultFlats, 1e200}, BoreError::no_jaw},    // a slot wider than the stock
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

using test_support::ExactAngle;
using test_support::kExactAngles;

TEST(JawGeometry, FlatJawAndLimitAgreeWithTheClosedForms) {
  // Each literal is good to half a unit in 2^-64; the program's steps add a few more.
  constexpr long double kRelative = 1e-17L;
  for (const ExactAngle& a : kExactAngles) {
    for (const double flats : {0.0625, 1.0, 10.0, 0.1875}) {
      SCOPED_TRACE(testing::Message() << a.sides << " sides, " << flats);
      const long double f = flats;
      EXPECT_NEAR(static_cast<double>(calc::flat_width(a.sides, flats) / (f * a.sine / a.cosine)),
                  1.0, static_cast<double>(kRelative));
      // The limit is where a jaw of a 1e-12 share of the flats is left.
      const long double limit = f * (a.sine - 1e-12L * a.cosine);
      EXPECT_NEAR(static_cast<double>(calc::slot_limit(a.sides, flats) / limit), 1.0,
                  static_cast<double>(kRelative));
      const double slot = flats / 8;
      const long double jaw = f * a.sine / a.cosine - slot / a.cosine;
      EXPECT_NEAR(static_cast<double>(calc::jaw_width({a.sides, flats, slot}) / jaw), 1.0,
                  static_cast<double>(kRelative));
      EXPECT_NEAR(
          static_cast<double>(calc::slot_for_jaw(a.sides, flats, 0.1L) / (0.9L * f * a.sine)), 1.0,
          static_cast<double>(kRelative));
    }
  }
  // The defaults by hand: F tan 30 - w / cos 30 = (0.1875 - 0.09) / sqrt 3.
  EXPECT_NEAR(static_cast<double>(calc::jaw_width({6, 0.1875, 0.045})),
              0.056291651245988512039642006098940851925641, 1e-18);
}

// Slots just under, at and just over F sin(180 / N), and on either side of the bound
// under which a jaw is none.
TEST(JawGeometry, AtTheLimitThereIsNoJaw) {
  for (const ExactAngle& a : kExactAngles) {
    for (const double flats : {0.0625, 0.1875, 1.0, 10.0, 25.4}) {
      SCOPED_TRACE(testing::Message() << a.sides << " sides, " << flats);
      const long double exact = static_cast<long double>(flats) * a.sine;
      const auto slot_at = [&](long double share_of_flats) {
        return static_cast<double>(exact - share_of_flats * flats);
      };
      // The double nearest the limit: whichever side of it the double lies, the jaw
      // it leaves is some 1e-17 of the flats at most.
      EXPECT_EQ(collet_bore({a.sides, flats, slot_at(0)}).error, BoreError::no_jaw);
      EXPECT_EQ(collet_bore({a.sides, flats, slot_at(-1e-9L)}).error, BoreError::no_jaw);
      EXPECT_EQ(collet_bore({a.sides, flats, slot_at(1e-13L)}).error, BoreError::no_jaw);
      const calc::BoreResult held = collet_bore({a.sides, flats, slot_at(1e-11L)});
      ASSERT_EQ(held.error, BoreError::none);
      // The bore itself is the shop's, all but the flats themselves here.
      EXPECT_NEAR(held.bore.diameter, closed_form_bore(a.sides, flats, slot_at(1e-11L)),
                  1e-13 * flats);
      const calc::BoreResult under = collet_bore({a.sides, flats, slot_at(1e-9L)});
      ASSERT_EQ(under.error, BoreError::none);
      // J = (F sin - w) / cos, here 1e-9 F / cos.
      EXPECT_NEAR(static_cast<double>(calc::jaw_width({a.sides, flats, slot_at(1e-9L)}) /
                                      (1e-9L * flats / a.cosine)),
                  1.0, 1e-6);
    }
  }
}

TEST(SlotLimit, ShopJobsBeyondIt) {
  // 1/16 in hex: the limit is exactly 1/32 in. The shop's degree factor would put the
  // sine of 30 degrees a hair above one half and leave a jaw there; the geometry
  // leaves none.
  EXPECT_EQ(collet_bore({6, 0.0625, kDefaultSlot}).error, BoreError::no_jaw);
  EXPECT_EQ(collet_bore({6, 0.0625, 0.03125}).error, BoreError::no_jaw);
  EXPECT_EQ(collet_bore({6, 0.1875, 0.09375}).error, BoreError::no_jaw);
  EXPECT_EQ(collet_bore({6, 1, 0.5}).error, BoreError::no_jaw);
  EXPECT_EQ(collet_bore({6, 10, 5}).error, BoreError::no_jaw);
  EXPECT_EQ(collet_bore({6, 0.0625, 0.0312}).error, BoreError::none);
  EXPECT_EQ(collet_bore({4, 0.0625, kDefaultSlot}).error, BoreError::no_jaw);  // 0.0442
  EXPECT_EQ(collet_bore({8, 0.0625, kDefaultSlot}).error, BoreError::no_jaw);  // 0.0239
  EXPECT_EQ(collet_bore({3, 0.0625, kDefaultSlot}).error, BoreError::none);    // 0.0541
  // 32767 sides: any slot wider than about 1.8e-5 in leaves no jaw on 3/16 in stock.
  EXPECT_EQ(collet_bore({32767, kDefaultFlats, kDefaultSlot}).error, BoreError::no_jaw);
  EXPECT_EQ(collet_bore({32767, kDefaultFlats, 1.7e-5}).error, BoreError::none);
  EXPECT_EQ(collet_bore({32767, kDefaultFlats, 1.9e-5}).error, BoreError::no_jaw);
  // Stock of size 0 holds no slot, not even one of 0.
  EXPECT_EQ(collet_bore({6, 0, 0}).error, BoreError::no_jaw);
  EXPECT_EQ(collet_bore({3, -0.0, 0}).error, BoreError::no_jaw);
  EXPECT_EQ(collet_bore({8, 0, kDefaultSlot}).error, BoreError::no_jaw);
}

TEST(SlotLimit, JobsTheRuleDoesNotJudgeAreComputed) {
  // Fewer than 3 sides, negative dimensions: the formula gives its number, however
  // wide the slot.
  for (const calc::Job job : {calc::Job{2, kDefaultFlats, 1}, calc::Job{1, 0.0625, kDefaultSlot},
                              calc::Job{-6, 0.0625, kDefaultSlot}, calc::Job{6, -0.0625, 0.1},
                              calc::Job{6, 0, -kDefaultSlot}}) {
    const calc::BoreResult result = collet_bore(job);
    EXPECT_EQ(result.error, BoreError::none) << job.sides << " " << job.flats << " " << job.slot;
    EXPECT_NEAR(result.bore.diameter, closed_form_bore(job.sides, job.flats, job.slot),
                1e-13 * result.bore.diameter);
  }
}

TEST(WidestSlot, TheLimitRoundedDownStrictlyBelowIt) {
  using calc::kMillimetre;
  struct Row {
    long double limit;  // in the unit
    calc::LengthUnit unit;
    double widest;
  };
  const Row rows[] = {
      {0.03125L, calc::kInch, 0.0312},
      {0.0312499L, calc::kInch, 0.0312},
      {0.99999L, calc::kInch, 0.9999},
      // On a width of four decimals exactly: one unit lower, since a slot as wide as
      // the limit leaves no jaw.
      {0.5L, calc::kInch, 0.4999},
      {0.0312, calc::kInch, 0.0311},  // the double a reply of 0.0312 gives
      {2.0L, calc::kInch, 1.9999},
      // Below one unit of the last decimal: 0, a slot of 0 still leaves a jaw.
      {1.8e-5L, calc::kInch, 0},
      {0.0001, calc::kInch, 0},  // the double 0.0001
      // A limit of 0 leaves no slot at all.
      {0.0L, calc::kInch, -0.0001},
      // Three decimals in millimetres; on the double a width of three decimals reads
      // as, one unit lower.
      {25.4, kMillimetre, 25.399},
      {1.143, kMillimetre, 1.142},
      {0.79375L, kMillimetre, 0.793},  // 1/32 in
      {0.0009L, kMillimetre, 0},
      // Limits a hair under 0.0003 and 0.0006 in whose product with 10^4 rounds to just
      // under 3 and 6, while the doubles 0.0003 and 0.0006 still lie under the limits
      // (checked in exact rationals): the search starts a unit above the floor.
      {0x9.d495182a9930bdep-15L, calc::kInch, 0.0003},
      {0x9.d495182a9930bdep-14L, calc::kInch, 0.0006},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(calc::widest_slot(row.limit, row.unit), row.widest)
        << static_cast<double>(row.limit) << " " << row.unit.name;
  }
}

TEST(WidestSlot, NamesASlotThatHoldsAndNoneWiderDoes) {
  for (const std::int16_t sides : {3, 4, 5, 6, 8, 12, 100}) {
    for (const double flats : {0.0625, 0.1875, 0.3, 1.0, 2.5}) {
      const double widest = calc::widest_slot(calc::slot_limit(sides, flats), calc::kInch);
      const double next = (std::round(widest * 1e4) + 1) / 1e4;
      EXPECT_EQ(collet_bore({sides, flats, widest}).error, BoreError::none)
          << sides << " " << flats;
      EXPECT_EQ(collet_bore({sides, flats, next}).error, BoreError::no_jaw)
          << sides << " " << flats;
      EXPECT_EQ(widest, std::round(widest * 1e4) / 1e4);  // four decimals
    }
  }
}

TEST(JobFaults, NameWhatNoStockAndColletCanBe) {
  struct Row {
    calc::Job job;
    bool few_sides;
    bool negative_flats;
    bool negative_slot;
  };
  const Row rows[] = {
      {{6, kDefaultFlats, kDefaultSlot}, false, false, false},
      {{3, 0, 0}, false, false, false},
      {{6, -0.0, -0.0}, false, false, false},                   // a zero is no negative dimension
      {{0, kDefaultFlats, kDefaultSlot}, false, false, false},  // no bore at all
      {{2, kDefaultFlats, kDefaultSlot}, true, false, false},
      {{1, kDefaultFlats, kDefaultSlot}, true, false, false},
      {{-6, kDefaultFlats, kDefaultSlot}, true, false, false},
      {{6, -kDefaultFlats, kDefaultSlot}, false, true, false},
      {{6, kDefaultFlats, -kDefaultSlot}, false, false, true},
      {{-32768, -1, -1}, true, true, true},
  };
  for (const Row& row : rows) {
    const calc::JobFaults faults = calc::job_faults(row.job);
    SCOPED_TRACE(testing::Message()
                 << row.job.sides << " " << row.job.flats << " " << row.job.slot);
    EXPECT_EQ(faults.few_sides, row.few_sides);
    EXPECT_EQ(faults.negative_flats, row.negative_flats);
    EXPECT_EQ(faults.negative_slot, row.negative_slot);
    EXPECT_EQ(faults.any(), row.few_sides || row.negative_flats || row.negative_slot);
  }
}

}  // namespace

namespace {

TEST(StockMeasure, AcrossCornersAndHeightGiveTheAcrossFlatsSize) {
  using calc::StockMeasure;
  struct Row {
    StockMeasure measure;
    std::int16_t sides;
    double measured;
    long double flats;  // worked by hand
  };
  const Row rows[] = {
      {StockMeasure::across_flats, 6, 0.1875, 0.1875L},
      // A square's diagonal, the hexagon's corners at F / cos 30 = 2F / sqrt 3.
      {StockMeasure::across_corners, 4, 1.4142135623730951,
       1.0000000000000000362026730884110018447L},
      {StockMeasure::across_corners, 6, 0.25, 0.21650635094610966169093079268823404587L},
      // C cos 22.5 for an octagon: cos 22.5 = sqrt(2 + sqrt 2) / 2.
      {StockMeasure::across_corners, 8, 1, 0.92387953251128675612818318939678828682L},
      // A triangle's height is 3/2 of across flats; a pentagon's 2h / sqrt 5, since
      // 1 / cos 36 = sqrt 5 - 1.
      {StockMeasure::flat_to_corner, 3, 0.28125, 0.1875L},
      {StockMeasure::flat_to_corner, 5, 1, 0.89442719099991587856366946749251049417L},
      // A heptagon: 2h cos(180/7) / (1 + cos(180/7)), cos(180/7) worked to 50 digits
      // with python3's decimal module (its series).
      {StockMeasure::flat_to_corner, 7, 1, 0.94790491639831296935234522802068039185L},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.sides << " sides, " << row.measured);
    EXPECT_TRUE(calc::measure_fits(row.measure, row.sides));
    const double flats = calc::flats_from_measure(row.measure, row.sides, row.measured);
    EXPECT_NEAR(flats, static_cast<double>(row.flats), 2e-16 * static_cast<double>(row.flats));
  }
  // A height needs a corner opposite a flat: odd counts of 3 or more; corners need a
  // polygon.
  for (const std::int16_t sides : {2, 4, 6, 8, 1, -3, 0}) {
    EXPECT_FALSE(calc::measure_fits(StockMeasure::flat_to_corner, sides)) << sides;
  }
  for (const std::int16_t sides : {2, 1, 0, -6}) {
    EXPECT_FALSE(calc::measure_fits(StockMeasure::across_corners, sides)) << sides;
  }
  EXPECT_TRUE(calc::measure_fits(StockMeasure::across_corners, 3));
  EXPECT_TRUE(calc::measure_fits(StockMeasure::across_flats, 2));
}

}  // namespace
