// SPDX-License-Identifier: MIT
// The kit's conversion of a double to an integer variable, defined for every input:
// C++ leaves the plain conversion undefined out of range. (A float is the double
// narrowed by numtext::narrowed<float>.)
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace dialog {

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
