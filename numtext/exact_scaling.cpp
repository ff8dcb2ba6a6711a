// SPDX-License-Identifier: MIT
// Exact scaling of a decimal number by an integer ratio, in its digits, for the
// numbers too long for one rounding: the product and the quotient are found digit by
// digit and cut only past the digits that can decide the nearest value.
#include "numtext/scan_parts.h"

#include <algorithm>
#include <charconv>

namespace numtext::scanning {

// Writes "e" and the exponent after the digits, and returns the text.
std::string_view text_with_exponent(DecimalText& number) {
  char* const begin = number.text.data();
  char* at = begin + number.digits;
  if (number.digits == 0) *at++ = '0';
  *at++ = 'e';
  at = std::to_chars(at, begin + number.text.size(), number.exponent).ptr;
  return {begin, static_cast<std::size_t>(at - begin)};
}

// `number` multiplied by numerator / denominator, cut after kKeptDigits
// significant digits with a digit 1 after them when anything was cut.
void scale(DecimalText& number, std::uint64_t numerator, std::uint64_t denominator) {
  // The product first, in place from the right; it grows by the carry's digits.
  char* const digits = number.text.data();
  std::uint64_t carry = 0;
  for (std::size_t i = number.digits; i-- > 0;) {
    const std::uint64_t v = static_cast<std::uint64_t>(digits[i] - '0') * numerator + carry;
    digits[i] = static_cast<char>('0' + v % 10);
    carry = v / 10;
  }
  char carried[24];
  const std::size_t carried_size =
      carry == 0
          ? 0
          : static_cast<std::size_t>(std::to_chars(carried, carried + 24, carry).ptr - carried);
  std::copy_backward(digits, digits + number.digits, digits + number.digits + carried_size);
  std::copy(carried, carried + carried_size, digits);
  const std::size_t product_size = number.digits + carried_size;

  // Then long division, in place from the left: the quotient digit of a place is
  // written where its dividend digit stood, and places past the product's end
  // divide the remainder's zeros.
  std::uint64_t remainder = 0;
  std::size_t written = 0;
  for (std::size_t i = 0; i < product_size || (remainder != 0 && written < kKeptDigits); ++i) {
    const std::uint64_t digit = i < product_size ? static_cast<std::uint64_t>(digits[i] - '0') : 0;
    remainder = remainder * 10 + digit;
    const std::uint64_t quotient = remainder / denominator;
    remainder %= denominator;
    if (i >= product_size) --number.exponent;
    if (written == 0 && quotient == 0) continue;
    digits[written++] = static_cast<char>('0' + quotient);
  }
  if (remainder != 0) {
    digits[written++] = '1';
    --number.exponent;
  }
  number.digits = written;
}

// The digits of a number in one of the kit's shapes: commas dropped, leading and
// trailing zeros folded into the exponent. Nothing beyond kMostDigits significant
// digits.
bool take_digits(const NumberShape& shape, DecimalText& number) {
  number.exponent = far_limited_exponent(shape.exponent) -
                    static_cast<std::int64_t>(std::min<std::size_t>(shape.decimals.size(), kFar));
  std::size_t zeros = 0;  // zeros after the last other digit, not yet written
  const auto take = [&](std::string_view part) {
    for (const char c : part) {
      if (c == ',' || (c == '0' && number.digits == 0)) continue;
      if (c == '0') {
        ++zeros;
        continue;
      }
      if (number.digits + zeros + 1 > kMostDigits) return false;
      std::fill_n(number.text.data() + number.digits, zeros, '0');
      number.digits += zeros;
      zeros = 0;
      number.text[number.digits++] = c;
    }
    return true;
  };
  if (!take(shape.integer_digits) || !take(shape.decimals)) return false;
  number.exponent += static_cast<std::int64_t>(std::min<std::size_t>(zeros, kFar));
  return true;
}

// A fraction's numerator as the digits of a decimal number.
void take_digits(const Fraction& fraction, DecimalText& number) {
  if (fraction.numerator == 0) return;
  char* const begin = number.text.data();
  number.digits = static_cast<std::size_t>(
      std::to_chars(begin, begin + number.text.size(), fraction.numerator).ptr - begin);
}

}  // namespace numtext::scanning
