// The formatter's integers (d i u): their magnitude and sign in the shop's widths,
// laid out directly or in a field with precision and padding.
#include <charconv>
#include <cstdint>

#include "numtext/format_parts.h"

namespace numtext::detail {
namespace {

// An integer argument as its sign and magnitude, in the width its kind names.
struct Magnitude {
  bool negative = false;
  std::uint32_t value = 0;
};

Magnitude magnitude_of(const Arg& arg) noexcept {
  switch (arg.kind) {
    case ArgKind::int16:
    case ArgKind::int32: {
      const std::int32_t value =
          arg.kind == ArgKind::int16 ? static_cast<std::int16_t>(arg.int_value) : arg.int_value;
      // Negated in unsigned arithmetic, so that the most negative value is exact.
      const auto bits = static_cast<std::uint32_t>(value);
      return {value < 0, value < 0 ? 0u - bits : bits};
    }
    default:
      return {false, arg.kind == ArgKind::uint16 ? static_cast<std::uint16_t>(arg.uint_value)
                                                 : arg.uint_value};
  }
}

// The longest integer text: a sign and the ten digits of a 32-bit magnitude.
constexpr std::size_t kLongestInteger = 11;

}  // namespace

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

// With no precision an integer is its sign and its digits, which to_chars writes
// straight into a buffer that has room for the longest; a shorter buffer gets them
// from a local when they fit. A precision goes the field's way.
FormatResult format_direct_integer(std::span<char> out, const Conversion& conv,
                                   const Arg& arg) noexcept {
  COLLET_RULE(is_direct(conv) && !out.empty());
  if (conv.precision >= 0) {
    Sink sink(out);
    DigitRange range;
    put_integer(sink, conv, arg, &range);
    return finish(out, sink, range, FormatError::none);
  }
  const Magnitude magnitude = magnitude_of(arg);
  const std::size_t sign_size = magnitude.negative ? 1 : 0;
  char local[kLongestInteger];
  const bool in_place = out.size() > kLongestInteger;
  char* const text = in_place ? out.data() : local;
  text[0] = '-';
  const std::size_t size = static_cast<std::size_t>(
      std::to_chars(text + sign_size, text + kLongestInteger, magnitude.value).ptr - text);
  if (!in_place) {
    if (size >= out.size()) return refuse(out, FormatError::too_long);
    std::copy_n(local, size, out.data());
  }
  out[size] = '\0';
  return {.size = size,
          .error = FormatError::none,
          .int_digits_begin = sign_size,
          .int_digits_end = size};
}

}  // namespace numtext::detail
