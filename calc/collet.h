// The collet bore: the diameter of the circle through the points where a flat of the
// polygonal stock crosses an edge of a slot whose centre line runs through a corner
// of the stock. With a slot width of 0 it is the stock's across-corners dimension.
#pragma once

#include <cstdint>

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
};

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
// gives zero_sides (nothing is divided), and a non-finite dimension, radicand or
// diameter gives no_finite. Negative counts and dimensions go into the formula.
BoreResult collet_bore(const Job& job) noexcept;

}  // namespace calc
