// SPDX-License-Identifier: MIT
// Binary long division of integer ratios, rounded once to a double or a float.
#include "numtext/exact_ratio.h"

#include <bit>
#include <cmath>

#include "numtext/rule_check.h"

namespace numtext {

namespace {

// significand * 2^exponent
struct BinaryValue {
  std::uint64_t significand = 0;
  int exponent = 0;
};

// Divides by binary long division until `precision` significant quotient bits are
// known, then rounds to nearest on the next bit (the round bit) and on whether
// anything at all is left beyond it (the sticky bit), a tie going to an even
// significand. The numerator has at most 64 bits and the denominator 32, so the
// value is never near the limits of a float's exponent and needs no special case.
BinaryValue round_ratio(std::uint64_t numerator, std::uint32_t denominator, int precision) {
  if (numerator == 0 || denominator == 0) return {};
  const std::uint64_t whole = numerator / denominator;
  std::uint64_t remainder = numerator % denominator;
  BinaryValue value;
  bool round_bit = false;
  bool sticky = false;

  const int whole_bits = static_cast<int>(std::bit_width(whole));
  if (whole_bits > precision) {
    // The integer part alone has more bits than fit: the quotient bits past the
    // significand are its own low bits, and the remainder only adds to the sticky bit.
    const int dropped = whole_bits - precision;
    value.significand = whole >> dropped;
    value.exponent = dropped;
    round_bit = ((whole >> (dropped - 1)) & 1) != 0;
    sticky = (whole & ((std::uint64_t{1} << (dropped - 1)) - 1)) != 0 || remainder != 0;
  } else {
    // Bring down one fraction bit at a time; the remainder stays below the
    // denominator, so doubling it never overflows.
    const auto next_bit = [&]() noexcept {
      remainder *= 2;
      if (remainder < denominator) return std::uint64_t{0};
      remainder -= denominator;
      return std::uint64_t{1};
    };
    value.significand = whole;
    while (static_cast<int>(std::bit_width(value.significand)) < precision) {
      value.significand = value.significand * 2 + next_bit();
      --value.exponent;
    }
    round_bit = next_bit() != 0;
    sticky = remainder != 0;
  }

  if (round_bit && (sticky || (value.significand & 1) != 0)) ++value.significand;
  return value;
}

}  // namespace

double long_divided_double(std::uint64_t numerator, std::uint32_t denominator) noexcept {
  COLLET_RULE(denominator != 0);
  const BinaryValue v = round_ratio(numerator, denominator, 53);
  return std::ldexp(static_cast<double>(v.significand), v.exponent);
}

float long_divided_float(std::uint64_t numerator, std::uint32_t denominator) noexcept {
  COLLET_RULE(denominator != 0);
  const BinaryValue v = round_ratio(numerator, denominator, 24);
  return std::ldexp(static_cast<float>(v.significand), v.exponent);
}

}  // namespace numtext
