#include "console/decimal_digits.h"

#include <charconv>
#include <cstring>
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

}  // namespace

DecimalDigits round_to_significant(double magnitude) noexcept {
  if (magnitude == 0) return kZero;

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
