// SPDX-License-Identifier: MIT
// The formatter's integers (d i u): their magnitude and sign in the shop's widths,
// laid out directly or in a field with precision and padding.
#include <charconv>

#include "numtext/format_parts.h"

namespace numtext::detail {
void put_integer(Sink& sink, const Conversion& conv, const Arg& arg, DigitRange* range) noexcept {
  const Magnitude magnitude = magnitude_of(arg);
  char digits[10];
  std::size_t digit_count = 0;
  if (magnitude.value != 0 || conv.precision != 0)  // '%.0d' of 0 has no digits at all
    digit_count = static_cast<std::size_t>(
        std::to_chars(digits, digits + sizeof digits, magnitude.value).ptr - digits);

  const std::size_t precision = conv.precision < 0 ? 0 : static_cast<std::size_t>(conv.precision);
  const std::size_t leading_zeros = precision > digit_count ? precision - digit_count : 0;

  char sign = '\0';
  if (conv.letter != 'u') sign = sign_of(conv, magnitude.negative);
  const std::size_t length = (sign != '\0') + leading_zeros + digit_count;
  const bool zero_pad = conv.zero_pad && conv.precision < 0;

  char* out = open_number(sink, conv, sign, zero_pad, length, leading_zeros + digit_count, range);
  if (out == nullptr) return;
  out = std::fill_n(out, leading_zeros, '0');
  std::copy_n(digits, digit_count, out);
}

// An integer is its sign and its digits, which to_chars writes straight into a
// buffer that has room for the longest (a sign and ten digits); a shorter buffer
// gets them from a local when they fit. Out of line and with nothing but the
// digits in its frame: the literal format's call comes here directly.
[[gnu::noinline]] IntegerText write_integer(char* out, std::size_t size, std::uint32_t magnitude,
                                            bool negative) noexcept {
  constexpr std::size_t kLongestInteger = 11;
  const std::size_t sign_size = negative ? 1 : 0;
  char local[kLongestInteger];
  const bool in_place = size > kLongestInteger;
  char* const text = in_place ? out : local;
  text[0] = '-';
  const auto length = static_cast<std::size_t>(
      std::to_chars(text + sign_size, text + kLongestInteger, magnitude).ptr - text);
  if (!in_place) {
    if (length >= size) {
      if (size != 0) out[0] = '\0';
      return {0, 0};
    }
    std::copy_n(local, length, out);
  }
  out[length] = '\0';
  return {length, sign_size};
}

FormatResult format_direct_integer(std::span<char> out, const Arg& arg) noexcept {
  COLLET_RULE(!out.empty());
  const Magnitude magnitude = magnitude_of(arg);
  const IntegerText text =
      write_integer(out.data(), out.size(), magnitude.value, magnitude.negative);
  if (text.size == 0) return {.size = 0, .error = FormatError::too_long};
  return {.size = text.size,
          .error = FormatError::none,
          .int_digits_begin = text.digits_begin,
          .int_digits_end = text.size};
}
}  // namespace numtext::detail
