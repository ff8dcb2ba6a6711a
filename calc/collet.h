// The collet bore: the diameter of the circle through the points where a flat of the
// polygonal stock crosses an edge of a slot whose centre line runs through a corner
// of the stock. With a slot width of 0 it is the stock's across-corners dimension.
#pragma once

#include <cstdint>

namespace calc {

struct Job {
  std::int16_t sides;  // number of sides of the stock polygon
  double flats;        // across-flats dimension, inch
  double slot;         // width of one collet slot, inch
};

struct Bore {
  double half_angle;  // 180 / sides, degree
  double diameter;    // required collet bore diameter, inch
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

// Works the bore out in the shop's fixed order of steps, holding each intermediate
// result with a 64-bit significand and rounding it to double where it is stored.
BoreResult collet_bore(const Job& job) noexcept;

}  // namespace calc
