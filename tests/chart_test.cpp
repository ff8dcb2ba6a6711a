// SPDX-License-Identifier: MIT
// The chart's sizes and their fractions: how many rows a range holds, the reduced
// fraction of a size, and a size in millimetres.
#include "calc/chart.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>
#include <string_view>

#include "calc/session.h"
#include "numtext/scan.h"

namespace {

using calc::RangeError;

// The slot width with the fewest decimals that read back; the longest, that of the
// largest double with ten decimals (none fewer reads back), fills a number's room but
// for its terminator and the spare: its 16 significant digits (1.797693134862315|7
// rounds up), then zeros to its 309 integer digits.
TEST(ChartNumbers, TheSlotWidthWithItsFewestDecimalsFitsANumbersRoom) {
  std::array<char, calc::kChartNumberSize> room;
  EXPECT_EQ(calc::format_slot_width(0.045, room), "0.045");
  EXPECT_EQ(calc::format_slot_width(2, room), "2");
  const std::string largest =
      "-1797693134862316" + std::string(293, '0') + "." + std::string(10, '0');
  EXPECT_EQ(calc::format_slot_width(-std::numeric_limits<double>::max(), room), largest);
}

TEST(ChartRows, CountTheSizesFromFirstToLast) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Row {
    calc::SizeRange range;
    std::size_t rows;
    RangeError error;
  };
  const Row rows[] = {
      {{1.0 / 16, 1, 1.0 / 16}, 16, RangeError::none},
      {{1.0 / 16, 1, 1.0 / 32}, 31, RangeError::none},
      {{0.1, 1, 0.1}, 10, RangeError::none},  // 0.9 / 0.1 falls just short of 9 in binary
      {{0.1, 1.05, 0.1}, 10, RangeError::none},
      {{0.1, 0.3, 0.1}, 3, RangeError::none},  // 0.2 / 0.1 falls just short of 2
      {{0.3, 0.1, -0.1}, 3, RangeError::none},
      {{1, 1, 0.5}, 1, RangeError::none},
      {{1, 1, -0.5}, 1, RangeError::none},
      {{1, 0, -0.25}, 5, RangeError::none},  // a range may run downwards
      {{0, 9999, 1}, 10000, RangeError::none},
      {{0, 10000, 1}, 0, RangeError::too_many_rows},
      {{0, 1, 0.0001}, 0, RangeError::too_many_rows},
      {{-1.7e308, 1.7e308, 1e300}, 0, RangeError::too_many_rows},  // the span overflows
      // Steps finer than four decimals, or than the 16th significant digit of the
      // larger bound (1 at 1e15, 100 at -1e17), give rows that print alike; a range of
      // one size takes any step.
      {{0, 1, 1e-300}, 0, RangeError::step_too_fine},
      {{1e-300, 1e-299, 1e-300}, 0, RangeError::step_too_fine},
      {{0, 0.001, 0.00009}, 0, RangeError::step_too_fine},
      {{0.001, 0, -0.00009}, 0, RangeError::step_too_fine},
      {{0, 0.001, 0.0001}, 11, RangeError::none},
      {{1e15, 1e15 + 10, 0.5}, 0, RangeError::step_too_fine},
      {{1e15, 1e15 + 10, 1}, 11, RangeError::none},
      {{-1e17, -1e17 + 1600, 99}, 0, RangeError::step_too_fine},
      {{-1e17, -1e17 + 1600, 100}, 17, RangeError::none},
      {{1, 1, 1e-9}, 1, RangeError::none},
      {{0, 1, 0}, 0, RangeError::zero_step},
      {{1, 0, 0.25}, 0, RangeError::empty},
      {{0, 1, -0.25}, 0, RangeError::empty},
      {{0, kInf, 1}, 0, RangeError::not_finite},
      {{0, 1, std::numeric_limits<double>::quiet_NaN()}, 0, RangeError::not_finite},
  };
  for (const Row& row : rows) {
    const calc::RowCount count = calc::count_rows(row.range);
    EXPECT_EQ(count.rows, row.rows)
        << row.range.from << ":" << row.range.to << ":" << row.range.step;
    EXPECT_EQ(count.error, row.error)
        << row.range.from << ":" << row.range.to << ":" << row.range.step;
  }
}

// A millimetre chart shows its sizes to three decimals: a step under 0.001 mm gives
// rows that print alike.
TEST(ChartRows, AMillimetreChartsStepIsAThousandthOrMore) {
  struct Row {
    calc::SizeRange range;
    std::size_t rows;
    RangeError error;
  };
  const Row rows[] = {
      {{2, 25, 0.5}, 47, RangeError::none},
      {{0, 0.01, 0.001}, 11, RangeError::none},
      {{0, 0.01, 0.0009}, 0, RangeError::step_too_fine},
      {{0, 0.001, 0.0001}, 0, RangeError::step_too_fine},  // fine in inches
      {{1e15, 1e15 + 10, 1}, 11, RangeError::none},
      {{1e15, 1e15 + 10, 0.5}, 0, RangeError::step_too_fine},
  };
  for (const Row& row : rows) {
    const calc::RowCount count = calc::count_rows(row.range, calc::kMillimetre);
    EXPECT_EQ(count.rows, row.rows)
        << row.range.from << ":" << row.range.to << ":" << row.range.step;
    EXPECT_EQ(count.error, row.error)
        << row.range.from << ":" << row.range.to << ":" << row.range.step;
  }
}

TEST(ChartRows, EachSizeIsFormedFromTheFirstWithoutDrift) {
  // Ten thousand additions of 0.1 drift by about 2e-12; one multiply-add stays the
  // nearest double to 0.1 + 9999 * 0.1.
  const calc::SizeRange range{0.1, 1000, 0.1};
  EXPECT_EQ(calc::size_at(range, 9999), 1000.0);
  EXPECT_EQ(calc::size_at(range, 4), 0.5);
  EXPECT_EQ(calc::size_at({1, 0, -0.25}, 4), 0.0);
}

TEST(ChartFractions, ReducedToTheirLowestTerms) {
  struct Row {
    double inches;
    std::string_view text;
  };
  const Row rows[] = {
      {0.0625, "1/16"},
      {0.1875, "3/16"},
      {0.5, "1/2"},
      {1, "1"},
      {1.0625, "1 1/16"},
      {2.75, "2 3/4"},
      {-0.375, "-3/8"},
      {-1.5, "-1 1/2"},
      {0, "0"},
      {-0.0, "0"},
      {1.0 / 128, "1/128"},
      {127.0 / 128, "127/128"},
      {2147483647, "2147483647"},
      // No whole number of 128ths, or whole inches past 32 bits: no fraction.
      {1.0 / 256, ""},
      {0.1, ""},
      {2147483648.0, ""},
      {std::numeric_limits<double>::infinity(), ""},
      {std::numeric_limits<double>::quiet_NaN(), ""},
  };
  for (const Row& row : rows) {
    std::array<char, 24> out;
    out.fill('x');
    const std::size_t size = calc::format_fraction(row.inches, out);
    EXPECT_EQ(std::string_view(out.data(), size), row.text) << row.inches;
    EXPECT_EQ(out[size], '\0') << row.inches;
  }
}

// The reply rule converts a length exactly and rounds once: a route to the correctly
// rounded millimetres that shares nothing with the chart's.
double read_as_millimetres(const std::string& reply) {
  double mm = 0;
  EXPECT_EQ(numtext::read_value(reply, numtext::scan_target(&mm), "mm"), numtext::kScanStored)
      << reply;
  return mm;
}

TEST(ChartMillimetres, EachSizeIsItsExactProductWith25Point4RoundedOnce) {
  // Every 128th of an inch up to 100 in, and sizes with decimals an inch chart is
  // given: the product of the double with 127 / 5, correctly rounded.
  for (int n = -128; n <= 128 * 100; ++n) {
    const std::string fraction = std::to_string(n) + "/128 in";
    ASSERT_EQ(calc::inches_to_millimetres(n / 128.0), read_as_millimetres(fraction)) << fraction;
  }
  for (const char* inches : {"0.1", "0.0125", "0.039370079", "1234.5678", "1e-300", "1e300"}) {
    double size = 0;
    ASSERT_EQ(numtext::read_value(inches, numtext::scan_target(&size)), numtext::kScanStored);
    EXPECT_NEAR(calc::inches_to_millimetres(size), size * 25.4, 1e-15 * size * 25.4) << inches;
  }
  EXPECT_EQ(calc::inches_to_millimetres(0.0), 0.0);
}

TEST(ChartMillimetres, TheDefaultsAreTheInchDefaultsConvertedExactly) {
  EXPECT_EQ(calc::kDefaultFlatsMm, read_as_millimetres("0.1875 in"));
  EXPECT_EQ(calc::kDefaultSlotMm, read_as_millimetres("0.045 in"));
  EXPECT_EQ(calc::kMillimetres.flats, calc::kDefaultFlatsMm);
  EXPECT_EQ(calc::kMillimetres.slot, calc::kDefaultSlotMm);
}

}  // namespace
