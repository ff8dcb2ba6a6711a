// SPDX-License-Identifier: MIT
// The digit counts of a double that the number texts size their work by, derived
// from the type's own limits, each tied to the figure the comments and the readers'
// documentation state.
#pragma once

#include <cstddef>
#include <limits>

namespace numtext {

// The largest power of ten a double holds: 10^308.
inline constexpr int kLargestDoublePowerOfTen = std::numeric_limits<double>::max_exponent10;
static_assert(kLargestDoublePowerOfTen == 308);

// The length of the longest text of a double in fixed form with `decimals` decimals:
// the largest one's 309 integer digits, a sign, and the point before the decimals.
constexpr std::size_t longest_fixed_text(int decimals) noexcept {
  const auto integer_digits = static_cast<std::size_t>(kLargestDoublePowerOfTen) + 1;
  return 1 + integer_digits + (decimals > 0 ? 1 + static_cast<std::size_t>(decimals) : 0);
}
static_assert(longest_fixed_text(0) == 310 && longest_fixed_text(10) == 321);

// The most significant digits of a double's exact decimal expansion: the doubles just
// below and just above the smallest normal one (2.2e-308, whose first digit stands
// at 10^-308) are whole multiples of the smallest subnormal, 2^-1074, whose last
// digit stands at 10^-1074.
inline constexpr int kMostExactDigits =
    -(std::numeric_limits<double>::min_exponent - std::numeric_limits<double>::digits) +
    (std::numeric_limits<double>::min_exponent10 - 1) + 1;
static_assert(kMostExactDigits == 767);

// The most of a midpoint between two doubles: one binary place further, 2^-1075,
// one decimal digit more.
inline constexpr int kMostMidpointDigits = kMostExactDigits + 1;
static_assert(kMostMidpointDigits == 768);

}  // namespace numtext
