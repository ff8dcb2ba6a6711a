// The kit's conversions of a double to the narrower types of a variable, defined for
// every input: C++ leaves the plain conversions undefined out of range.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace dialog {

// The nearest float, rounding to nearest; beyond the float range (from halfway past
// the largest float on) an infinity of the same sign.
inline float nearest_float(double value) noexcept {
  constexpr double kLargest = std::numeric_limits<float>::max();
  // Halfway between the largest float and 2^128, where rounding goes to infinity.
  constexpr double kOverflowsAt = 0x1.ffffffp127;
  if (std::isnan(value)) return std::numeric_limits<float>::quiet_NaN();
  const double magnitude = std::fabs(value);
  if (magnitude <= kLargest) return static_cast<float>(value);
  const float beyond = magnitude >= kOverflowsAt ? std::numeric_limits<float>::infinity()
                                                 : std::numeric_limits<float>::max();
  return value < 0 ? -beyond : beyond;
}

// Truncation toward zero to a 64-bit signed integer, saturating at its ends; a NaN
// gives 0. The low 8, 16 or 32 bits of the result are a narrower variable's value.
inline std::int64_t truncate_to_int64(double value) noexcept {
  constexpr double kTwoTo63 = 9223372036854775808.0;
  if (std::isnan(value)) return 0;
  if (value >= kTwoTo63) return std::numeric_limits<std::int64_t>::max();
  if (value < -kTwoTo63) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(value);
}

}  // namespace dialog
