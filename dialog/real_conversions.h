// The kit's conversions of a double to the narrower types of a variable, defined for
// every input: C++ leaves the plain conversions undefined out of range.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "numtext/narrowing.h"

namespace dialog {

// The nearest float, rounding to nearest; beyond the float range (from halfway past
// the largest float on) an infinity of the same sign.
inline float nearest_float(double value) noexcept {
  return numtext::narrowed<float>(value);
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
