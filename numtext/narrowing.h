// SPDX-License-Identifier: MIT
// A real rounded to a narrower real type, defined for every input: C++ leaves the
// plain conversion undefined beyond the narrower type's range.
#pragma once

#include <cmath>
#include <concepts>
#include <limits>

namespace numtext {

// The nearest `To`, rounding to nearest; beyond the range of `To`, from halfway past
// its largest finite value on, an infinity of the same sign, and a NaN stays a NaN.
template <std::floating_point To, std::floating_point From>
To narrowed(From value) noexcept {
  using Limits = std::numeric_limits<To>;
  static_assert(std::numeric_limits<From>::max() >= Limits::max(), "a narrowing only");
  if (std::isnan(value)) return Limits::quiet_NaN();
  const From magnitude = std::fabs(value);
  constexpr From kLargest = Limits::max();
  if (magnitude <= kLargest) return static_cast<To>(value);
  // Half a unit in the last place of the largest finite value.
  const From overflows_at =
      kLargest + std::ldexp(From{1}, Limits::max_exponent - Limits::digits - 1);
  const To beyond = magnitude >= overflows_at ? Limits::infinity() : Limits::max();
  return value < 0 ? -beyond : beyond;
}

}  // namespace numtext
