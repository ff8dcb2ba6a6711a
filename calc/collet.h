// SPDX-License-Identifier: MIT
// The collet bore: the diameter of the circle through the points where a flat of the
// polygonal stock crosses an edge of a slot whose centre line runs through a corner
// of the stock. With a slot width of 0 it is the stock's across-corners dimension.
#pragma once

#include <cstdint>
#include <string_view>

namespace calc {

struct Job {
  std::int16_t sides;  // number of sides of the stock polygon
  double flats;        // across-flats dimension, inch or millimetre
  double slot;         // width of one collet slot, in the same unit
};

// Every quantity of one calculation, in the order the steps produce them, each as the
// double it is stored or passed as. The bore's rim point lies half a slot width off the
// slot's centre line and `along_slot` out along it; those two terms are carried with a
// 64-bit significand into the radicand and are shown here rounded to double.
struct Bore {
  double half_angle;         // 180 / sides, degree
  double angle;              // the half angle in radians, as passed to cos and sin
  double cosine;             // cos(angle)
  double sine;               // sin(angle)
  double half_slot_squared;  // (slot / 2)^2: a quarter of the slot width squared
  double along_slot;         // distance along the slot's centre line to where a flat
                             // crosses the slot's edge
  double radicand;           // half_slot_squared + along_slot^2, as passed to sqrt
  double diameter;           // required collet bore diameter, in the job's unit
};

enum class BoreError : std::uint8_t {
  none,
  zero_sides,  // 180 / 0 has no angle
  no_finite,   // the dimensions give no finite diameter (too large, or not numbers)
  no_jaw,      // the slots are at least as wide as slot_limit: no jaw is left between
               // them to bear on a flat (stock of size 0 leaves none either)
};

// With an error, `bore` holds only what was worked out before it.
struct BoreResult {
  Bore bore;
  BoreError error;
};

// Degrees to radians, as the shop's programs have always turned them: 3.1415926535898
// divided by 180 in double arithmetic, 11 units in the last place above the correctly
// rounded pi / 180. At 2 sides it is what keeps the cosine from being 0.
inline constexpr double kDegreeFactor = 0.017453292519943334;

// Works the bore out in the shop's fixed order of steps, holding each intermediate
// result with a 64-bit significand and rounding it to double where it is stored or
// passed to cos, sin or sqrt. Nothing is validated beyond what has no answer: 0 sides
// gives zero_sides (nothing is divided); a job the jaw rule judges (see
// is_collet_job) whose slot is not narrower than slot_limit gives no_jaw; and a
// non-finite dimension, radicand or diameter gives no_finite. Jobs the jaw rule does
// not judge (fewer than 3 sides, negative dimensions) go into the formula as they
// stand; job_faults names what is wrong with them.
BoreResult collet_bore(const Job& job) noexcept;

// Whether the jaw rule judges the job: a polygon of 3 sides or more, stock of size 0
// or more and a slot 0 or wider, all finite.
bool is_collet_job(const Job& job) noexcept;

// The jaw's geometry, apart from the shop's figures: each jaw of the collet, between
// two neighbouring slots, bears on a flat at its two edges. These are worked from
// the geometry itself, with the correctly rounded pi / 180 and every step held with
// a 64-bit significand, since the shop's degree factor puts sin 30 degrees a hair
// above one half and so would leave a jaw where the slots meet.
inline constexpr long double kRadiansPerDegree = 0.0174532925199432957692369076848861271344L;

// A jaw narrower than this share of the across-flats size is none: the steps below
// are good to some 1e-18 of it, so a narrower jaw cannot be told from the slots'
// edges meeting, and no shop could make or use it.
inline constexpr long double kJawBound = 1e-12L;

// Half the angle one side of the stock spans at its centre, 180 / N degrees, in
// radians. For any count other than 0.
long double side_angle(std::int16_t sides) noexcept;

// The width of one flat of the stock, F tan(180 degrees / N).
long double flat_width(std::int16_t sides, double flats) noexcept;

// The width of the flat that each jaw bears on, F tan(180 degrees / N) - w /
// cos(180 degrees / N): 0 when the slots at the two ends of a flat meet in its
// middle, negative when they overlap. For 3 sides or more.
long double jaw_width(const Job& job) noexcept;

// The slot width that leaves each jaw `share` of the flat to bear on (0.1 for a
// tenth): F sin(180 degrees / N) (1 - share).
long double slot_for_jaw(std::int16_t sides, double flats, long double share) noexcept;

// A jaw that bears on less than this share of its flat holds the stock, but hardly:
// the program says so beside the bore.
inline constexpr long double kNarrowJawShare = 0.1L;

// Whether a job the jaw rule judges (see is_collet_job), and that leaves a jaw, leaves
// each jaw less than kNarrowJawShare of its flat to bear on.
bool has_narrow_jaw(const Job& job) noexcept;

// The width a slot must stay under to leave a jaw: the width that leaves a jaw of
// kJawBound of the across-flats size, a hair under F sin(180 degrees / N), where the
// slots meet. For 3 sides or more and finite, non-negative flats.
long double slot_limit(std::int16_t sides, double flats) noexcept;

// Whether a slot `slot` wide leaves a jaw under `limit` (as slot_limit gives it, in
// the same unit): a slot that reaches the limit leaves none.
bool leaves_jaw(double slot, long double limit) noexcept;

// How the size of the stock is given: across flats, as the calculation takes it;
// across corners (the circumscribed circle, as a round-bar chart lists stock); or,
// for odd counts, the height from a flat to the opposite corner, which a caliper
// measures.
enum class StockMeasure : std::uint8_t { across_flats, across_corners, flat_to_corner };

// Whether stock of `sides` can be given by `measure`: across corners for 3 sides or
// more, a flat-to-corner height for odd counts of 3 or more (an even count has a
// flat opposite each flat), across flats always.
bool measure_fits(StockMeasure measure, std::int16_t sides) noexcept;

// The across-flats size of stock of `sides` given as `measured` by `measure` (for a
// count measure_fits): across corners C gives C cos(180 degrees / N), a flat-to-corner
// height h gives 2h / (1 + 1 / cos(180 degrees / N)). Worked once, with a 64-bit
// significand, and rounded to double as the calculation takes it.
double flats_from_measure(StockMeasure measure, std::int16_t sides, double measured) noexcept;

// A unit that the lengths of a job are in and are written in for the shop: its name,
// the decimals a length in it is written with, and whether a length that is a whole
// number of 128ths is written as that fraction (of an inch). The formula holds in any
// one unit, so a job is worked out in the unit it is given in.
struct LengthUnit {
  std::string_view name;
  int decimals;
  bool fractions;
};
inline constexpr LengthUnit kInch{"in", 4, true};
inline constexpr LengthUnit kMillimetre{"mm", 3, false};

// The widest slot, with the unit's decimals, that still leaves a jaw under `limit`
// (in the same unit): the limit rounded down to those decimals, one unit lower where
// that reaches the limit itself. 0 when only slots narrower than one unit of the last
// decimal leave a jaw; negative when none does (a limit of 0).
double widest_slot(long double limit, const LengthUnit& unit) noexcept;

// What makes a job the formula still gives a number for, though no stock and collet
// can be so: a polygon has at least 3 sides, and a dimension is not negative.
struct JobFaults {
  bool few_sides;       // fewer than 3 sides, other than 0 (which gives no bore)
  bool negative_flats;  // the sign of a dimension changes the result
  bool negative_slot;

  bool any() const noexcept { return few_sides || negative_flats || negative_slot; }
};

JobFaults job_faults(const Job& job) noexcept;

}  // namespace calc
