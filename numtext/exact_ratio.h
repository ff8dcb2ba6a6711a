// SPDX-License-Identifier: MIT
// Correctly rounded reals of exact integer ratios: fractions, and decimals converted
// from one unit to another.
#pragma once

#include <array>
#include <cfloat>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

namespace numtext {

// The largest integer up to which every integer is exact in Real: 2^53 for a double,
// 2^24 for a float.
template <std::floating_point Real>
inline constexpr std::uint64_t kLargestExactInteger =
    std::uint64_t{1} << std::numeric_limits<Real>::digits;

// The powers of ten a Real holds exactly: 10^22 is the last for a double (5^22 is
// below 2^53), 10^10 for a float (5^10 below 2^24). A product or quotient of one and
// an exact integer is rounded once, as reading the decimal's text would be.
template <std::floating_point Real>
inline constexpr auto kExactPowersOfTen = [] {
  std::array<Real, std::same_as<Real, float> ? 11 : 23> powers{1};
  for (std::size_t i = 1; i < powers.size(); ++i)
    powers[i] = powers[i - 1] * 10;
  return powers;
}();

// digits × 10^exponent by one multiplication or division in Real, when the digits
// and the power of ten are both exact in Real: IEEE arithmetic rounds the exact value
// once, to the nearest Real, as reading the decimal's text would. Nothing when either
// is not exact.
template <std::floating_point Real>
constexpr std::optional<Real> scaled_once(std::uint64_t digits, std::int64_t exponent) noexcept {
  constexpr auto largest = static_cast<std::int64_t>(kExactPowersOfTen<Real>.size() - 1);
  if (digits > kLargestExactInteger<Real> || exponent > largest || exponent < -largest) {
    return std::nullopt;
  }
  const auto exact = static_cast<Real>(digits);
  const Real power =
      kExactPowersOfTen<Real>[static_cast<std::size_t>(exponent < 0 ? -exponent : exponent)];
  return exponent < 0 ? exact / power : exact * power;
}

// The division below is rounded once, in Real itself: so it is for every compiler
// this builds with on the machines it runs on (no wider intermediate).
static_assert(FLT_EVAL_METHOD == 0, "one division must round once, in its own type");

// numerator / denominator by one division in Real, when both are integers Real holds
// exactly: IEEE division rounds the exact quotient once, to nearest with ties to
// even, so that is the nearest Real. Nothing when either is too large to be exact.
// `denominator` must not be 0.
template <std::floating_point Real>
constexpr std::optional<Real> divided_once(std::uint64_t numerator,
                                           std::uint64_t denominator) noexcept {
  if (numerator > kLargestExactInteger<Real> || denominator > kLargestExactInteger<Real>) {
    return std::nullopt;
  }
  return static_cast<Real>(numerator) / static_cast<Real>(denominator);
}

// The same by binary long division, for any numerator of 64 bits and denominator of
// 32: the quotient's bits are found one at a time and rounded once on the next bit
// and on what is left, a tie going to the even one. Never through a double for a
// float. `denominator` must not be 0.
double long_divided_double(std::uint64_t numerator, std::uint32_t denominator) noexcept;
float long_divided_float(std::uint64_t numerator, std::uint32_t denominator) noexcept;

// The Real nearest to numerator / denominator, a tie going to the even one: one
// division where both parts are exact in Real, the long division otherwise.
// `denominator` must not be 0.
template <std::floating_point Real>
Real nearest_ratio(std::uint64_t numerator, std::uint32_t denominator) noexcept {
  if (const std::optional<Real> quotient = divided_once<Real>(numerator, denominator)) {
    return *quotient;
  }
  if constexpr (std::same_as<Real, float>) {
    return long_divided_float(numerator, denominator);
  } else {
    return long_divided_double(numerator, denominator);
  }
}

}  // namespace numtext
