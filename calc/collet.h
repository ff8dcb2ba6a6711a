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

// The slot width at which the slots at the two ends of a flat meet in its middle, so
// that no jaw is left: F sin(180 degrees / N). Worked as the bore is: from the stored
// half angle, with the shop's degree factor and the double sine the bore uses, the
// product kept with a 64-bit significand. Only a slot narrower than this leaves a
// jaw. For 3 sides or more and finite, non-negative flats.
long double slot_limit(std::int16_t sides, double flats) noexcept;

// Whether a slot `slot` wide leaves a jaw under `limit` (as slot_limit gives it, in
// the same unit): a slot that reaches the limit leaves none.
bool leaves_jaw(double slot, long double limit) noexcept;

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
