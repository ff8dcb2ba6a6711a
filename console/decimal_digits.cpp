#include "console/decimal_digits.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace console {
namespace {

constexpr DecimalDigits kZero{
    .digits = {'0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0'},
    .exponent = 0};

// Digits generated beyond the 16 kept ones to decide the first rounding. A correctly
// rounded tail of eight digits above "50000000" means the exact tail is above one
// half, below it means below; only a tail of exactly "50000000" leaves it open.
constexpr int kDecidingDigits = 8;
constexpr std::string_view kAmbiguousTail = "50000000";

// A double's exact decimal expansion never has more significant digits than this.
constexpr int kExactPrecision = 767;

// Adds one unit in the place of digits[last], carrying leftwards. Digits after
// `last` must already be zero. A carry out of the leading digit leaves 1000...0 and
// raises the exponent.
void add_unit_at(DecimalDigits& value, int last) noexcept {
  for (int i = last; i >= 0; --i) {
    char& digit = value.digits[static_cast<unsigned>(i)];
    if (digit != '9') {
      ++digit;
      return;
    }
    digit = '0';
  }
  value.digits[0] = '1';
  ++value.exponent;
}

// The rare open case: writes the exact expansion and reads the first dropped digit.
// Kept out of line so that its large buffer is not on the common path's stack.
[[gnu::noinline]] bool exact_tail_reaches_half(double magnitude) noexcept {
  char text[kExactPrecision + 16];
  std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific,
                kExactPrecision);
  // "d.ddd...": significant digit i (from 0) stands at text[i + 1] for i >= 1.
  return text[kSignificantDigits + 1] >= '5';
}

// The common range, decided exactly in integers. For a value x = m * 2^e from 1e-4
// up to below 1e16, in decade d, the 16 digits are the integer part of
// x * 10^(15 - d) = m * 10^(15 - d) * 2^e: a product below 2^117 shifted by fewer
// than 71 bits, exact in 128 bits, and the bits shifted out decide the half-up
// rounding with no further digits. That is much cheaper than generating 24 digits,
// and it covers the values a shop program meets.
__extension__ using Uint128 = unsigned __int128;

constexpr int kLargestScale = 19;  // 10^19 is the largest power of ten below 2^64
constexpr auto kPowersOfTen = [] {
  std::array<std::uint64_t, kLargestScale + 1> powers{1};
  for (std::size_t i = 1; i < powers.size(); ++i)
    powers[i] = powers[i - 1] * 10;
  return powers;
}();
constexpr std::uint64_t kSmallest16Digits = kPowersOfTen[kSignificantDigits - 1];
constexpr std::uint64_t kSmallest17Digits = kPowersOfTen[kSignificantDigits];

// log10(2). A power of two and a power of ten other than 1 are never within 4.5e-4
// decades of each other in a double's range, so the floor of a product with it is
// exact.
constexpr double kDecadesPerBit = 0.30102999566398120;

std::optional<DecimalDigits> round_in_integers(double magnitude) noexcept {
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const auto biased = static_cast<int>(bits >> 52);
  if (biased == 0) return std::nullopt;  // subnormal: far outside the range
  const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const int e = biased - 1075;

  // 2^(e+52) <= x < 2^(e+53), so the decade is this estimate or the next one up.
  const int estimate = static_cast<int>(std::floor((e + 52) * kDecadesPerBit));
  for (int decade = estimate + 1; decade >= estimate; --decade) {
    const int scale = kSignificantDigits - 1 - decade;
    if (scale < 0 || scale > kLargestScale) return std::nullopt;
    const Uint128 scaled = Uint128{m} * kPowersOfTen[static_cast<std::size_t>(scale)];

    Uint128 whole = scaled;
    bool round_up = false;
    if (e > 0) {
      whole = scaled << e;
    } else if (e < 0) {
      const int shift = -e;
      whole = scaled >> shift;
      const Uint128 dropped = scaled & ((Uint128{1} << shift) - 1);
      round_up = dropped >= (Uint128{1} << (shift - 1));
    }
    // Judged on the integer part: a value just below a power of ten belongs to the
    // lower decade even when its rounding carries up to that power.
    if (whole < kSmallest16Digits) continue;

    auto digits = static_cast<std::uint64_t>(whole) + round_up;
    int exponent = decade;
    if (digits == kSmallest17Digits) {
      digits = kSmallest16Digits;
      ++exponent;
    }
    DecimalDigits value;
    std::to_chars(value.digits.data(), value.digits.data() + kSignificantDigits, digits);
    value.exponent = exponent;
    return value;
  }
  return std::nullopt;
}

}  // namespace

DecimalDigits round_to_significant(double magnitude) noexcept {
  if (magnitude == 0) return kZero;
  if (const std::optional<DecimalDigits> exact = round_in_integers(magnitude)) return *exact;

  // "d.<23 digits>e<sign><exponent>": 24 correctly rounded significant digits.
  constexpr int kPrecision = kSignificantDigits + kDecidingDigits - 1;
  char text[kPrecision + 16];
  const char* const end =
      std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, kPrecision)
          .ptr;

  DecimalDigits value;
  value.digits[0] = text[0];
  std::memcpy(value.digits.data() + 1, text + 2, kSignificantDigits - 1);

  const char* exponent_text = text + kPrecision + 3;  // past "d.", the digits and 'e'
  const bool negative_exponent = *exponent_text++ == '-';
  int exponent = 0;
  for (; exponent_text < end; ++exponent_text)
    exponent = exponent * 10 + (*exponent_text - '0');
  value.exponent = negative_exponent ? -exponent : exponent;

  // The tail against "50000000": its first digit decides unless that is a 5; after
  // a 5, any digit that is not zero means above one half.
  const char* tail = text + kSignificantDigits + 1;
  bool round_up = tail[0] > kAmbiguousTail[0];
  if (tail[0] == kAmbiguousTail[0]) {
    round_up = std::memcmp(tail + 1, kAmbiguousTail.data() + 1, kDecidingDigits - 1) != 0 ||
               exact_tail_reaches_half(magnitude);
  }
  if (round_up) add_unit_at(value, kSignificantDigits - 1);
  return value;
}

void round_half_away(DecimalDigits& value, int kept) noexcept {
  if (value.is_zero() || kept >= kSignificantDigits) return;
  if (kept < 0) {
    value = kZero;
    return;
  }

  const auto first_dropped = static_cast<std::size_t>(kept);
  const bool round_up = value.digits[first_dropped] >= '5';
  std::memset(value.digits.data() + first_dropped, '0', kSignificantDigits - first_dropped);
  if (!round_up) {
    if (kept == 0) value = kZero;
  } else if (kept == 0) {
    // Every digit was dropped and the first of them was 5 or more: one unit in the
    // place just above the leading digit.
    value.digits[0] = '1';
    ++value.exponent;
  } else {
    add_unit_at(value, kept - 1);
  }
}

}  // namespace console
