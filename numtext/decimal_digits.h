// SPDX-License-Identifier: MIT
// The shop's rounding of a real to decimal digits, in its two steps.
//
// First a magnitude is rounded half up, on its exact binary value, to 16 significant
// decimal digits; digits asked for beyond those 16 are zeros. Then that digit string
// is rounded to the number of digits a conversion keeps, half away from zero. Doing
// the second step on the 16 digits, not on the binary value, is what makes '%.2f' of
// 0.125 read "0.13" and '%.20f' of 0.1 read "0.10000000000000000000".
//
// Both steps work on the 16 digits as one integer; they become characters only at
// the end, all 16 at once.
#pragma once

#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <optional>

#include "numtext/rule_check.h"
#include "numtext/value_types.h"

namespace numtext {

inline constexpr int kSignificantDigits = 16;

// A magnitude as 16 significant digits d0.d1...d15 times ten to `exponent`, held as
// the integer d0d1...d15 (from 10^15 up to below 10^16), every digit past the 16th
// being zero. Zero is the significand 0 with exponent 0.
struct Significant {
  std::uint64_t significand = 0;
  int exponent = 0;

  constexpr bool is_zero() const noexcept { return significand == 0; }
  friend constexpr bool operator==(const Significant&, const Significant&) = default;
};

// The first rounding: a finite, non-negative magnitude to 16 significant digits,
// half up on its exact value.
Significant round_to_significant(double magnitude) noexcept;

// The second rounding as a decimal: the first `kept` significant digits (any count)
// rounded half away from zero, as the integer `digits` times 10^exponent, so that
// 99.95 kept to three is 1000 times 10^-1. Nothing kept, or a zero, is 0.
struct RoundedDecimal {
  std::uint64_t digits = 0;
  int exponent = 0;
};

// The 16 digits of a significant as characters '0' to '9' (all '0' for zero).
using DigitText = std::array<char, kSignificantDigits>;
DigitText digit_text(std::uint64_t significand) noexcept;

// 10^0 to 10^19, every power of ten a 64-bit integer holds.
inline constexpr auto kPowersOfTenBelow2To64 = [] {
  std::array<std::uint64_t, 20> powers{1};
  for (std::size_t i = 1; i < powers.size(); ++i)
    powers[i] = powers[i - 1] * 10;
  return powers;
}();

// How many of the 16 digits of a significand it takes to reach the last one that is
// not zero (0 for zero).
constexpr int digits_to_last_nonzero(std::uint64_t significand) noexcept {
  if (significand == 0) return 0;
  // A significand has at most 15 trailing zeros: counted by 8, 4, 2 and 1.
  int digits = kSignificantDigits;
  for (const int zeros : {8, 4, 2, 1}) {
    const std::uint64_t unit = kPowersOfTenBelow2To64[static_cast<std::size_t>(zeros)];
    if (significand % unit == 0) {
      significand /= unit;
      digits -= zeros;
    }
  }
  return digits;
}

// How many significant digits a real conversion keeps of a value whose leading
// digit stands at 10^exponent, by its letter's style: fixed keeps the integer digits
// and `precision` decimals, exponent the leading digit and `precision` decimals,
// general `precision` significant digits, a precision of 0 being 1.
constexpr int kept_digit_count(RealStyle style, int precision, int exponent) noexcept {
  switch (style) {
    case RealStyle::fixed:
      return exponent + 1 + precision;
    case RealStyle::exponent:
      return precision + 1;
    default:
      return precision == 0 ? 1 : precision;
  }
}

namespace detail {

__extension__ using Uint128 = unsigned __int128;
static_assert(sizeof(Uint128) * CHAR_BIT == 128, "the roundings need 128-bit products");

inline constexpr std::uint64_t kSmallest16Digits = kPowersOfTenBelow2To64[kSignificantDigits - 1];
inline constexpr std::uint64_t kSmallest17Digits = kPowersOfTenBelow2To64[kSignificantDigits];

// Division of a significand (below 2^54) by 10^j as a multiplication and a shift:
// with 2^(l-1) < 10^j <= 2^l, the multiplier ceil(2^(54 + l) / 10^j) exceeds the
// exact ratio by less than 2^l / 10^j, which no quotient below 2^54 can feel.
inline constexpr int kSignificandBits = 54;
static_assert(kSmallest17Digits <= std::uint64_t{1} << kSignificandBits);

struct Reciprocal {
  std::uint64_t multiplier;
  int shift;
};

inline constexpr auto kReciprocalsOfPowersOfTen = [] {
  std::array<Reciprocal, kSignificantDigits + 1> reciprocals{};
  for (std::size_t j = 1; j < reciprocals.size(); ++j) {
    const std::uint64_t divisor = kPowersOfTenBelow2To64[j];
    const int l = static_cast<int>(std::bit_width(divisor - 1));
    const int shift = kSignificandBits + l;
    const Uint128 multiplier = ((Uint128{1} << shift) + divisor - 1) / divisor;
    // The condition under which every quotient below 2^54 comes out exact.
    if (multiplier * divisor - (Uint128{1} << shift) > (Uint128{1} << l)) throw "inexact";
    reciprocals[j] = {static_cast<std::uint64_t>(multiplier), shift};
  }
  return reciprocals;
}();

// floor(e * log10(2)) and floor(k * log2(10)) by integer products, exact over the
// binary exponents of a double and the powers of the table: the table's script
// checks both against exact integers, on the values this code prints
// (tests/support/print_log_formulas.cpp).
constexpr int floor_log10_of_power_of_two(int e) noexcept {
  return (e * 78913) >> 18;
}
constexpr int floor_log2_of_power_of_ten(int k) noexcept {
  return (k * 1741647) >> 19;
}

// significand / 10^j for j from 1 to 16.
inline std::uint64_t divide_by_power_of_ten(std::uint64_t significand, int j) noexcept {
  COLLET_RULE(j >= 1 && j <= kSignificantDigits && significand < kSmallest17Digits);
  const Reciprocal& r = kReciprocalsOfPowersOfTen[static_cast<std::size_t>(j)];
  return static_cast<std::uint64_t>((Uint128{significand} * r.multiplier) >> r.shift);
}

}  // namespace detail

// The second rounding as a decimal (RoundedDecimal), of `kept` significant digits.
// Both kept inline: a decimal-place search makes one such rounding per trial.
inline RoundedDecimal round_to_decimal(Significant value, int kept) noexcept {
  const int last = value.exponent - (kSignificantDigits - 1);  // the power of the 16th digit
  if (value.is_zero() || kept >= kSignificantDigits) return {value.significand, last};
  if (kept < 0) return {};
  // The dropped digits are the remainder by `unit`; a half of it or more rounds up.
  const int dropped = kSignificantDigits - kept;
  const std::uint64_t unit = kPowersOfTenBelow2To64[static_cast<std::size_t>(dropped)];
  const std::uint64_t truncated = detail::divide_by_power_of_ten(value.significand, dropped);
  return {truncated + (value.significand - truncated * unit >= unit / 2), last + dropped};
}

// The second rounding: keeps the first `kept` significant digits (any count; none
// or fewer is allowed) and rounds half away from zero on the dropped ones. A carry
// out of the leading digit raises the exponent; a value that rounds away entirely
// becomes zero.
inline Significant round_half_away(Significant value, int kept) noexcept {
  if (value.is_zero() || kept >= kSignificantDigits) return value;
  const RoundedDecimal rounded = round_to_decimal(value, kept);
  if (rounded.digits == 0) return {};
  if (rounded.digits == kPowersOfTenBelow2To64[static_cast<std::size_t>(kept)]) {
    return {detail::kSmallest16Digits, value.exponent + 1};  // 99.95 kept to three: 100.0
  }
  return {
      rounded.digits * kPowersOfTenBelow2To64[static_cast<std::size_t>(kSignificantDigits - kept)],
      value.exponent};
}

namespace detail {

// The two ways of the first rounding, apart so that each can be tested on its own.
// The product of the significand with a rounded-up power of ten decides almost every
// value; it gives nothing when the product lies too close below a rounding boundary
// for the table's error to be ruled out. The exact way writes the whole decimal
// expansion and is used only then.
std::optional<Significant> round_by_product(double magnitude) noexcept;
Significant round_exactly(double magnitude) noexcept;

}  // namespace detail

}  // namespace numtext
