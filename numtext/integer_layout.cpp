// SPDX-License-Identifier: MIT
// The formatter's integers (d i u): their magnitude and sign in the shop's widths,
// laid out directly or in a field with precision and padding.
#include <array>
#include <bit>
#include <cstring>

#include "numtext/format_parts.h"

namespace numtext::detail {
namespace {

// How many decimal digits `n` has (0 has one), in one addition: the n of highest
// bit k have d digits (those of 2^k), or d + 1 from 10^d on where 10^d is below
// 2^(k+1). The entry for k is d * 2^32, plus 2^32 - 10^d in the second case, so that
// the sum carries into the upper half exactly when n >= 10^d.
constexpr auto kDigitCountSteps = [] {
  std::array<std::uint64_t, 32> steps{};
  for (std::size_t k = 0; k < steps.size(); ++k) {
    const std::uint64_t low = std::uint64_t{1} << k;
    std::uint64_t digits = 0;
    std::uint64_t first_of_more = 1;  // 10^digits
    for (; first_of_more <= low; ++digits)
      first_of_more *= 10;
    steps[k] = digits << 32;
    if (first_of_more < 2 * low) steps[k] += (std::uint64_t{1} << 32) - first_of_more;
  }
  return steps;
}();

unsigned decimal_length(std::uint32_t n) noexcept {
  const auto highest_bit =
      static_cast<std::size_t>(static_cast<unsigned>(std::bit_width(n | 1u)) - 1u);
  return static_cast<unsigned>((n + kDigitCountSteps[highest_bit]) >> 32);
}

// "00" to "99", two digits at a time.
constexpr auto kDigitPairs = [] {
  std::array<std::array<char, 2>, 100> pairs{};
  for (std::size_t i = 0; i < pairs.size(); ++i)
    pairs[i] = {static_cast<char>('0' + i / 10), static_cast<char>('0' + i % 10)};
  return pairs;
}();

// Writes the digits of `n` so that the last stands just before `end`, two at a time.
void write_digits(char* end, std::uint32_t n) noexcept {
  while (n >= 100) {
    end -= 2;
    std::memcpy(end, kDigitPairs[n % 100].data(), 2);
    n /= 100;
  }
  if (n >= 10) {
    std::memcpy(end - 2, kDigitPairs[n].data(), 2);
  } else {
    end[-1] = static_cast<char>('0' + n);
  }
}

}  // namespace

void put_integer(Sink& sink, const Conversion& conv, const Arg& arg, DigitRange* range) noexcept {
  const Magnitude magnitude = magnitude_of(arg);
  // '%.0d' of 0 has no digits at all.
  const std::size_t digit_count =
      magnitude.value != 0 || conv.precision != 0 ? decimal_length(magnitude.value) : 0;

  const std::size_t precision = conv.precision < 0 ? 0 : static_cast<std::size_t>(conv.precision);
  const std::size_t leading_zeros = precision > digit_count ? precision - digit_count : 0;

  char sign = '\0';
  if (conv.meaning.letter_class == LetterClass::signed_integer) {
    sign = sign_of(conv, magnitude.negative);
  }
  const std::size_t length = (sign != '\0') + leading_zeros + digit_count;
  const bool zero_pad = conv.zero_pad && conv.precision < 0;

  char* out = open_number(sink, conv, sign, zero_pad, length, leading_zeros + digit_count, range);
  if (out == nullptr) return;
  out = std::fill_n(out, leading_zeros, '0');
  if (digit_count != 0) write_digits(out + digit_count, magnitude.value);
}

// An integer is its sign and its digits, whose count is known before they are
// written, so they go straight into the buffer or not at all.
[[gnu::always_inline]] inline FormatResult write_sign_and_digits(char* out, std::size_t size,
                                                                 bool negative,
                                                                 std::uint32_t magnitude) noexcept {
  const std::size_t length = negative + decimal_length(magnitude);
  if (length >= size) {
    if (size != 0) out[0] = '\0';
    return {.size = 0, .error = FormatError::too_long};
  }
  if (negative) out[0] = '-';
  write_digits(out + length, magnitude);
  out[length] = '\0';
  return {.size = length,
          .error = FormatError::none,
          .int_digits_begin = negative,
          .int_digits_end = length};
}

// Out of line, with nothing but the digits in their frames, one for each
// signedness (an unsigned value has no sign to look at): a literal format's call
// comes here directly.
[[gnu::noinline]] FormatResult write_integer(char* out, std::size_t size,
                                             std::int32_t value) noexcept {
  // Negated in unsigned arithmetic, so that the most negative value is exact. Each
  // sign has its own copy of the writer, which then keeps no sign in a register.
  const auto bits = static_cast<std::uint32_t>(value);
  if (value < 0) return write_sign_and_digits(out, size, true, 0u - bits);
  return write_sign_and_digits(out, size, false, bits);
}

[[gnu::noinline]] FormatResult write_integer(char* out, std::size_t size,
                                             std::uint32_t value) noexcept {
  return write_sign_and_digits(out, size, false, value);
}

FormatResult format_direct_integer(std::span<char> out, const Arg& arg) noexcept {
  COLLET_RULE(!out.empty());
  switch (arg.kind) {
    case ArgKind::int16:
      return write_integer(out.data(), out.size(),
                           std::int32_t{static_cast<std::int16_t>(arg.int_value)});
    case ArgKind::int32:
      return write_integer(out.data(), out.size(), arg.int_value);
    case ArgKind::uint16:
      return write_integer(out.data(), out.size(),
                           std::uint32_t{static_cast<std::uint16_t>(arg.uint_value)});
    default:
      return write_integer(out.data(), out.size(), arg.uint_value);
  }
}
}  // namespace numtext::detail
