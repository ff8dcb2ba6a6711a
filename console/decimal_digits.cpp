#include "console/decimal_digits.h"

#include <charconv>
#include <string_view>
#include <system_error>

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

}  // namespace

DecimalDigits round_to_significant(double magnitude) noexcept {
  if (magnitude == 0) return kZero;

  // "d.<23 digits>e<sign><exponent>": 24 correctly rounded significant digits.
  constexpr int kPrecision = kSignificantDigits + kDecidingDigits - 1;
  char text[kPrecision + 16];
  const auto end =
      std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, kPrecision)
          .ptr;

  DecimalDigits value;
  value.digits[0] = text[0];
  for (int i = 1; i < kSignificantDigits; ++i)
    value.digits[static_cast<unsigned>(i)] = text[i + 1];

  const char* exponent_text = text + kPrecision + 3;  // past "d.", the digits and 'e'
  const bool negative_exponent = *exponent_text == '-';
  int exponent = 0;
  std::from_chars(exponent_text + 1, end, exponent);
  value.exponent = negative_exponent ? -exponent : exponent;

  const std::string_view tail(text + kSignificantDigits + 1, kDecidingDigits);
  const bool round_up =
      tail == kAmbiguousTail ? exact_tail_reaches_half(magnitude) : tail > kAmbiguousTail;
  if (round_up) add_unit_at(value, kSignificantDigits - 1);
  return value;
}

DecimalDigits round_half_away(DecimalDigits value, int kept) noexcept {
  if (value.is_zero() || kept >= kSignificantDigits) return value;
  if (kept < 0) return kZero;

  const bool round_up = value.digits[static_cast<unsigned>(kept)] >= '5';
  for (int i = kept; i < kSignificantDigits; ++i)
    value.digits[static_cast<unsigned>(i)] = '0';
  if (!round_up) return kept == 0 ? kZero : value;

  if (kept == 0) {
    // Every digit was dropped and the first of them was 5 or more: one unit in the
    // place just above the leading digit.
    value.digits[0] = '1';
    ++value.exponent;
  } else {
    add_unit_at(value, kept - 1);
  }
  return value;
}

}  // namespace console
