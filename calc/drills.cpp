// SPDX-License-Identifier: MIT
// The drill series: the number and letter drills as a table, the fractional and
// metric drills by their rules.
#include "calc/drills.h"

#include <array>

#include "calc/chart.h"
#include "numtext/format.h"

namespace calc {
namespace {

// From calc/data/drill-sizes.tsv, in its order; a test reads the file and compares.
constexpr GaugeDrill kGaugeDrills[] = {
    {"#80", 135},       {"#79", 145},       {"#78", 160},       {"#77", 180},
    {"#76", 200},       {"#75", 210},       {"#74", 225},       {"#73", 240},
    {"#72", 250},       {"#71", 260},       {"#70", 280},       {"#69", 292},
    {"#68", 310},       {"#67", 320},       {"#66", 330},       {"#65", 350},
    {"#64", 360},       {"#63", 370},       {"#62", 380},       {"#61", 390},
    {"#60", 400},       {"#59", 410},       {"#58", 420},       {"#57", 430},
    {"#56", 465},       {"#55", 520},       {"#54", 550},       {"#53", 595},
    {"#52", 635},       {"#51", 670},       {"#50", 700},       {"#49", 730},
    {"#48", 760},       {"#47", 785},       {"#46", 810},       {"#45", 820},
    {"#44", 860},       {"#43", 890},       {"#42", 935},       {"#41", 960},
    {"#40", 980},       {"#39", 995},       {"#38", 1015},      {"#37", 1040},
    {"#36", 1065},      {"#35", 1100},      {"#34", 1110},      {"#33", 1130},
    {"#32", 1160},      {"#31", 1200},      {"#30", 1285},      {"#29", 1360},
    {"#28", 1405},      {"#27", 1440},      {"#26", 1470},      {"#25", 1495},
    {"#24", 1520},      {"#23", 1540},      {"#22", 1570},      {"#21", 1590},
    {"#20", 1610},      {"#19", 1660},      {"#18", 1695},      {"#17", 1730},
    {"#16", 1770},      {"#15", 1800},      {"#14", 1820},      {"#13", 1850},
    {"#12", 1890},      {"#11", 1910},      {"#10", 1935},      {"#9", 1960},
    {"#8", 1990},       {"#7", 2010},       {"#6", 2040},       {"#5", 2055},
    {"#4", 2090},       {"#3", 2130},       {"#2", 2210},       {"#1", 2280},
    {"letter A", 2340}, {"letter B", 2380}, {"letter C", 2420}, {"letter D", 2460},
    {"letter E", 2500}, {"letter F", 2570}, {"letter G", 2610}, {"letter H", 2660},
    {"letter I", 2720}, {"letter J", 2770}, {"letter K", 2810}, {"letter L", 2900},
    {"letter M", 2950}, {"letter N", 3020}, {"letter O", 3160}, {"letter P", 3230},
    {"letter Q", 3320}, {"letter R", 3390}, {"letter S", 3480}, {"letter T", 3580},
    {"letter U", 3680}, {"letter V", 3770}, {"letter W", 3860}, {"letter X", 3970},
    {"letter Y", 4040}, {"letter Z", 4130},
};

// Fractional drills: 1/64 to 96/64 in.
constexpr std::size_t kFractionalCount = 96;
// Metric drills in tenths of a millimetre: 3 to 130 by 1, then 135 to 500 by 5.
constexpr std::int64_t kMetricFineFirst = 3;
// The last size of the fine run is also the base of the coarse one, which begins a full step above
// it, so 130 is counted once.
constexpr std::int64_t kMetricFineLast = 130;
constexpr std::int64_t kMetricCoarseStep = 5;
constexpr std::int64_t kMetricCoarseLast = 500;
// Both ends count: 130 - 3 + 1 = 128 sizes, at indices 0 to 127.
constexpr std::size_t kMetricFineCount = kMetricFineLast - kMetricFineFirst + 1;
// 128 + (500 - 130) / 5 = 202 sizes. The division is exact only while the coarse range is a whole
// number of steps; a remainder would be dropped and the last size lost.
constexpr std::size_t kMetricCount =
    kMetricFineCount + (kMetricCoarseLast - kMetricFineLast) / kMetricCoarseStep;

// Maps an index to its size without a table: 0 gives 3, 127 gives 130, 128 gives 130 + 5 * 1 =
// 135, and 201 gives 130 + 5 * 74 = 500. The index is not checked against kMetricCount.
std::int64_t metric_tenths(std::size_t index) noexcept {
  const auto i = static_cast<std::int64_t>(index);
  if (index < kMetricFineCount) return kMetricFineFirst + i;
  return kMetricFineLast +
         kMetricCoarseStep * (i - static_cast<std::int64_t>(kMetricFineCount) + 1);
}

}  // namespace

// The span views a constant table, so it stays valid for the whole run, and a position in it is
// the index the number_letter series uses in the other functions.
std::span<const GaugeDrill> gauge_drills() noexcept {
  return kGaugeDrills;
}

std::size_t drill_count(DrillSeries series) noexcept {
  switch (series) {
    case DrillSeries::number_letter:
      return std::size(kGaugeDrills);
    case DrillSeries::fractional:
      return kFractionalCount;
    case DrillSeries::metric:
      return kMetricCount;
  }
  // Reached only by a value that is no enumerator; a count of 0 keeps nearest_drills from asking
  // for any size.
  return 0;
}

// `index` must be below drill_count(series): the table is read without a check.
DrillRatio drill_inches(DrillSeries series, std::size_t index) noexcept {
  switch (series) {
    case DrillSeries::number_letter:
      return {kGaugeDrills[index].ten_thousandths, 10000};
    case DrillSeries::fractional:
      return {static_cast<std::int64_t>(index) + 1, 64};
    case DrillSeries::metric:
      // A tenth of a millimetre is 1/254 in.
      return {metric_tenths(index), 254};
  }
  // The denominator is 1, not 0, so that drill_size can still divide.
  return {0, 1};
}

double drill_size(DrillSeries series, std::size_t index, bool millimetres) noexcept {
  const DrillRatio inches = drill_inches(series, index);
  // Integers this small are exact in a double, and their quotient is rounded once.
  if (!millimetres) {
    return static_cast<double>(inches.numerator) / static_cast<double>(inches.denominator);
  }
  // Multiplying by 127/5 before the one division avoids rounding an inch value first. For 5.0 mm,
  // 50/254 in becomes 6350/1270, exactly 5, so a bore of 5 mm compares equal to it.
  return static_cast<double>(inches.numerator * 127) / static_cast<double>(inches.denominator * 5);
}

// A number or letter name views the constant table and leaves `out` untouched; the other names
// view `out` and last only as long as it does.
std::string_view drill_name(DrillSeries series, std::size_t index, std::span<char> out) noexcept {
  switch (series) {
    case DrillSeries::number_letter:
      return kGaugeDrills[index].name;
    case DrillSeries::fractional:
      // A 64th is exact in a double, so index 12 passes on exactly 13/64 = 0.203125.
      return {out.data(), format_fraction(drill_size(series, index, false), out)};
    case DrillSeries::metric: {
      const numtext::FormatResult made =
          numtext::format(out, "%.1lf mm", static_cast<double>(metric_tenths(index)) / 10);
      return {out.data(), made.size};
    }
  }
  return {};
}

// `bore` must be in the unit that `millimetres` selects, as sizes are compared with no tolerance.
// For a bore of 0.2 in, the fractional series gives index 11 (0.1875) under and 12 (0.203125)
// over.
NearestDrills nearest_drills(DrillSeries series, double bore, bool millimetres) noexcept {
  NearestDrills nearest{kNoDrill, kNoDrill};
  // The series are short and run smallest first.
  const std::size_t count = drill_count(series);
  for (std::size_t i = 0; i < count; ++i) {
    const double size = drill_size(series, i, millimetres);
    // Overwritten by each size that still fits, so the last and largest stays; the next line keeps
    // the first instead. Both rely on the ascending order, and a size equal to the bore sets both
    // to one index, which marks a drill on the bore.
    if (size <= bore) nearest.under = i;
    if (size >= bore && nearest.over == kNoDrill) nearest.over = i;
  }
  return nearest;
}

}  // namespace calc
