// SPDX-License-Identifier: MIT
// The standard twist drills a shop makes a bore with, in three series: number and
// letter drills (#80 to #1, then letter A to letter Z), fractional inch drills in
// 64ths from 1/64 to 1 1/2 in, and metric drills by 0.1 mm from 0.3 to 13.0 mm and by
// 0.5 mm on to 50.0 mm. Each size is an exact ratio of integers, so that it is
// written and compared in either unit with one rounding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace calc {

enum class DrillSeries : std::uint8_t { number_letter, fractional, metric };
inline constexpr DrillSeries kDrillSeries[] = {DrillSeries::number_letter, DrillSeries::fractional,
                                               DrillSeries::metric};

// A number or letter drill as the shop's drill charts list it: its name and its
// diameter in ten-thousandths of an inch.
struct GaugeDrill {
  std::string_view name;  // "#80", "letter A"
  std::int32_t ten_thousandths;
};

// The number and letter drills, smallest first (built from calc/data/drill-sizes.tsv,
// and tested against it entry by entry).
std::span<const GaugeDrill> gauge_drills() noexcept;

// How many drills a series has, smallest first.
std::size_t drill_count(DrillSeries series) noexcept;

// The diameter of drill `index` of the series as an exact ratio, in inches:
// `numerator` / `denominator`, both small enough that a double holds them exactly.
struct DrillRatio {
  std::int64_t numerator;
  std::int64_t denominator;
};
DrillRatio drill_inches(DrillSeries series, std::size_t index) noexcept;

// The diameter in inches, or in millimetres (an inch is 127/5 mm): the exact ratio
// rounded once to a double.
double drill_size(DrillSeries series, std::size_t index, bool millimetres) noexcept;

// The drill's name as a chart lists it, made in `out` where it is made at all: "#10",
// "letter Z", "13/64", "1 1/2", "5.0 mm". The empty text when it does not fit.
std::string_view drill_name(DrillSeries series, std::size_t index, std::span<char> out) noexcept;

// The drills of a series nearest a bore: the largest at or under it and the smallest
// at or over it (the same drill when the bore is its size), each an index, or
// kNoDrill where the series has none on that side.
inline constexpr std::size_t kNoDrill = static_cast<std::size_t>(-1);
struct NearestDrills {
  std::size_t under;
  std::size_t over;
};
NearestDrills nearest_drills(DrillSeries series, double bore, bool millimetres) noexcept;

}  // namespace calc
