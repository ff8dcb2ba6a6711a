// SPDX-License-Identifier: MIT
// The shop's two roundings of a real to its decimal digits, and the digits as characters.
#include "numtext/decimal_digits.h"

#include <bit>
#include <charconv>
#include <climits>
#include <cstring>
#include <limits>

#include "numtext/double_limits.h"
#include "numtext/powers_of_ten.h"
#include "numtext/rule_check.h"

namespace numtext {
namespace {

static_assert(std::numeric_limits<double>::is_iec559 && std::numeric_limits<double>::digits == 53,
              "the first rounding takes a double apart as a 64-bit IEEE number");
static_assert(sizeof(std::uint64_t) * CHAR_BIT == 64);

using detail::kSmallest16Digits;
using detail::kSmallest17Digits;
using detail::Uint128;

// Decimals after the first digit that write out a double's whole exact expansion.
constexpr int kExactPrecision = kMostExactDigits;

Significant carried(std::uint64_t significand, int exponent) noexcept {
  // A rounding up from 9999999999999999 gives 10^16: one digit more, so one decade up.
  if (significand == kSmallest17Digits) return {kSmallest16Digits, exponent + 1};
  return {significand, exponent};
}

// The eight digits of a number below 10^8, leading zeros included, as characters in
// reading order: all eight at once in one 64-bit word. The number is split into
// halves of four digits, each half into pairs, each pair into digits, every split
// done in all lanes by one multiplication (n / 100 as n * 10486 >> 20 for n below
// 10^4, n / 10 as n * 103 >> 10 for n below 100, both exact there). The first digit
// goes to the lowest byte, which a little-endian machine stores first.
void put_eight_digits(char* out, std::uint32_t value) noexcept {
  static_assert(std::endian::native == std::endian::little,
                "the digits of a word are laid out from its lowest byte");
  const std::uint64_t fours = value / 10000 | std::uint64_t{value % 10000} << 32;
  const std::uint64_t hundreds = (fours * 10486 >> 20) & 0x0000007F0000007F;
  const std::uint64_t pairs = hundreds | (fours - hundreds * 100) << 16;
  const std::uint64_t tens = (pairs * 103 >> 10) & 0x000F000F000F000F;
  const std::uint64_t digits = tens | (pairs - tens * 10) << 8;
  const std::uint64_t text = digits | 0x3030303030303030;  // '0' in every byte
  std::memcpy(out, &text, sizeof text);
}

}  // namespace

namespace detail {

// With x = m * 2^e and the decade d of x, y = x * 10^(15 - d) holds the 16 digits
// in its integer part, and floor(2y) = 2n + b, where n is the truncation and b the
// half-up decision. 2y is formed as the significand (its leading bit moved to bit
// 63) times the table's 128-bit significand of 10^(15 - d), a 192-bit product of
// which the top word holds floor(2y). An inexact table entry is too large by less
// than one unit, so the product is too large by less than the significand: the
// fraction below 2y's binary point decides floor(2y) unless it is smaller than
// that. The decade is estimated from the binary exponent and may be one too low;
// y then has 17 digits and is rounded on its last one.
std::optional<Significant> round_by_product(double magnitude) noexcept {
  COLLET_RULE(magnitude > 0 && magnitude <= std::numeric_limits<double>::max());
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const auto biased = static_cast<int>(bits >> 52);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  // A subnormal has no hidden bit and the exponent of the smallest normal numbers.
  const std::uint64_t m = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
  const int e = (biased == 0 ? 1 : biased) - 1075;

  const int width = static_cast<int>(std::bit_width(m));
  const int leading_bit = e + width - 1;  // 2^leading_bit <= x < 2^(leading_bit + 1)
  const int decade = detail::floor_log10_of_power_of_two(leading_bit);
  const int k = kSignificantDigits - 1 - decade;
  COLLET_RULE(k >= detail::kSmallestPowerOfTen && k <= detail::kLargestPowerOfTen);
  const PowerOfTen& power = kPowersOfTen[k - detail::kSmallestPowerOfTen];

  const std::uint64_t normalised = m << (64 - width);
  const Uint128 low = Uint128{normalised} * power.low;
  const Uint128 high = Uint128{normalised} * power.high;
  const Uint128 upper = high + (low >> 64);  // bits 64 to 191 of the product
  const auto top = static_cast<std::uint64_t>(upper >> 64);
  const auto middle = static_cast<std::uint64_t>(upper);
  const auto bottom = static_cast<std::uint64_t>(low);

  // 2y = product * 2^(q + e2 - 62): the binary point stands `shift` bits into the top word.
  const int shift = 62 - (detail::floor_log2_of_power_of_ten(k) - 127) - leading_bit - 128;
  COLLET_RULE(shift >= 4 && shift < 64);
  const std::uint64_t twice = top >> shift;  // floor(2y)
  const bool exact_power = k >= 0 && k <= detail::kLargestExactPowerOfTen;
  const bool fraction_small =
      (top & ((std::uint64_t{1} << shift) - 1)) == 0 && middle == 0 && bottom < normalised;
  if (!exact_power && fraction_small) return std::nullopt;

  std::uint64_t significand = 0;
  int exponent = decade;
  if (twice >= 2 * kSmallest17Digits) {
    // Seventeen digits: y / 10 has the 16, and y's last digit alone decides the half.
    const std::uint64_t whole = twice >> 1;
    significand = whole / 10 + (whole % 10 >= 5);
    ++exponent;
  } else {
    significand = (twice >> 1) + (twice & 1);
  }
  const Significant rounded = carried(significand, exponent);
  COLLET_RULE(rounded.significand >= kSmallest16Digits && rounded.significand < kSmallest17Digits);
  return rounded;
}

// The rare undecided product: the whole expansion, and its 17th digit decides.
// Kept out of line so that its large buffer is not on the common path's stack.
[[gnu::noinline]] Significant round_exactly(double magnitude) noexcept {
  COLLET_RULE(magnitude > 0 && magnitude <= std::numeric_limits<double>::max());
  // "d.<kExactPrecision digits>e<sign><exponent>"
  char text[kExactPrecision + 16];
  const char* const end = std::to_chars(text, text + sizeof text, magnitude,
                                        std::chars_format::scientific, kExactPrecision)
                              .ptr;
  std::uint64_t significand = static_cast<std::uint64_t>(text[0] - '0');
  for (int i = 1; i < kSignificantDigits; ++i)
    significand = significand * 10 + static_cast<std::uint64_t>(text[i + 1] - '0');
  const bool round_up = text[kSignificantDigits + 1] >= '5';

  const char* exponent_text = text + kExactPrecision + 3;  // past "d.", the digits and 'e'
  const bool negative_exponent = *exponent_text++ == '-';
  int exponent = 0;
  for (; exponent_text < end; ++exponent_text)
    exponent = exponent * 10 + (*exponent_text - '0');
  return carried(significand + round_up, negative_exponent ? -exponent : exponent);
}

}  // namespace detail

Significant round_to_significant(double magnitude) noexcept {
  COLLET_RULE(magnitude >= 0 && magnitude <= std::numeric_limits<double>::max());
  if (magnitude == 0) return {};
  if (const std::optional<Significant> rounded = detail::round_by_product(magnitude)) {
    return *rounded;
  }
  return detail::round_exactly(magnitude);
}

DigitText digit_text(std::uint64_t significand) noexcept {
  COLLET_RULE(significand < kSmallest17Digits);
  DigitText text;
  const auto high = static_cast<std::uint32_t>(significand / 100000000);
  const auto low = static_cast<std::uint32_t>(significand - std::uint64_t{high} * 100000000);
  put_eight_digits(text.data(), high);
  // A value kept to eight digits or fewer, as most texts keep it, ends in eight zeros.
  if (low == 0) {
    std::memset(text.data() + 8, '0', 8);
  } else {
    put_eight_digits(text.data() + 8, low);
  }
  return text;
}

}  // namespace numtext
