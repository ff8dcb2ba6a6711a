// SPDX-License-Identifier: MIT
// The formatter's inside, shared by its parts: the short shape of a format text,
// the sink a text is collected in, the field every number shares, and the layouts of
// integers and reals. Private to numtext: format.h is the interface.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "numtext/characters.h"
#include "numtext/format.h"
#include "numtext/rule_check.h"
#include "numtext/text_collector.h"
#include "numtext/value_types.h"

namespace numtext::detail {

// The formatter's text is collected into the caller's buffer without an outlet: a
// piece that does not fit is counted, never cut, and the text is refused.
using Sink = TextCollector;

struct DigitRange {
  std::size_t begin = 0;
  std::size_t end = 0;
  bool exponent_style = false;  // as FormatResult's

  void set(std::size_t digits_begin, std::size_t digits_end) noexcept {
    begin = digits_begin;
    end = digits_end;
  }
};

inline FormatResult refuse(std::span<char> out, FormatError error) noexcept {
  out[0] = '\0';
  return {.size = 0, .error = error};
}

// The conversion of a whole format text of the shape of most formats, "%d", "%lu",
// "%e", "%.4f", "%.10lf": '%', a precision of up to two digits, a size prefix, a
// letter, and nothing else. Recognised without read_conversion, which reads such a
// text the same (a test holds the two to it) but at the cost of its every optional
// part; nothing for any other text, which read_conversion reads.
inline std::optional<Conversion> read_short_format(std::string_view fmt) noexcept {
  if (fmt.size() < 2 || fmt.size() > 6 || fmt[0] != '%') return std::nullopt;
  Conversion conv;
  conv.letter = fmt.back();
  std::size_t end = fmt.size() - 1;  // where the letter stands
  const char size = fmt[end - 1];
  if (is_size_prefix(size)) {
    conv.size_prefix = size;
    --end;
  }
  conv.meaning = meaning_of(conv.size_prefix, conv.letter);
  if (conv.meaning.letter_class == LetterClass::none) return std::nullopt;
  if (end > 1) {  // a precision between the '%' and the size prefix or letter
    if (fmt[1] != '.' || end > 4) return std::nullopt;
    conv.precision = 0;
    for (std::size_t at = 2; at < end; ++at) {
      if (!is_digit(fmt[at])) return std::nullopt;
      conv.precision = conv.precision * 10 + (fmt[at] - '0');
    }
  }
  if (!serves_letter(conv)) return std::nullopt;
  return conv;
}

// ---- The direct way: one conversion and nothing else, with no flags and no width,
// as the kit's own conversions and most formats are. Its text is the value's own
// characters, with no field to lay out and no pieces to count, so it is made
// straight in the caller's buffer, one way for each kind of value. A value the
// direct way does not cover is handed to the field's way from there, with whatever
// was worked out for it (a real's rounding) kept.

// An integer argument as its sign and magnitude, in the width its kind names.
struct Magnitude {
  bool negative = false;
  std::uint32_t value = 0;
};

[[gnu::always_inline]] inline Magnitude magnitude_of(const Arg& arg) noexcept {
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

// The text of a direct integer conversion (d i u) with no precision of `arg`,
// terminated, in `out`: with a precision it goes the field's way.
FormatResult format_direct_integer(std::span<char> out, const Arg& arg) noexcept;
// The same for a direct real conversion (e E f F g G) of `value`.
FormatResult format_direct_real(std::span<char> out, const Conversion& conv, double value) noexcept;

// ---- The field's way: any conversion, in its field, into a sink.

// The frame every number shares: `length` characters of sign and digits, padded to
// the width with blanks (before, or after with '-') or with zeros after the sign.
// Reserves the whole field, writes the padding and the sign, records where the
// `integer_digits` that follow any zero padding stand, and returns the place of the
// first of them, or null when the field does not fit.
char* open_padded_number(Sink& sink, const Conversion& conv, char sign, bool zero_pad,
                         std::size_t length, std::size_t integer_digits,
                         DigitRange* range) noexcept;

inline std::size_t padding(const Conversion& conv, std::size_t length) noexcept {
  const auto width = static_cast<std::size_t>(conv.width);
  return width > length ? width - length : 0;
}

// The same, kept inline for the common field that the number fills alone.
inline char* open_number(Sink& sink, const Conversion& conv, char sign, bool zero_pad,
                         std::size_t length, std::size_t integer_digits,
                         DigitRange* range) noexcept {
  if (padding(conv, length) != 0) {
    return open_padded_number(sink, conv, sign, zero_pad, length, integer_digits, range);
  }
  const std::size_t begin = sink.size() + (sign != '\0');
  char* out = sink.reserve(length);
  if (out == nullptr) return nullptr;
  if (sign != '\0') *out++ = sign;
  if (range != nullptr && integer_digits != 0) range->set(begin, begin + integer_digits);
  return out;
}

// Writes `body` in its field: blanks before it, or after it with '-'.
void put_padded(Sink& sink, const Conversion& conv, std::string_view body) noexcept;

// The sign a number is written with: '-', or what the flags ask for a positive one.
constexpr char sign_of(const Conversion& conv, bool negative) noexcept {
  return negative ? '-' : conv.plus ? '+' : conv.space ? ' ' : '\0';
}

// An integer (d i u) and a real (e E f F g G) in their fields; `range`, when given,
// receives where the integer-part digits stand.
void put_integer(Sink& sink, const Conversion& conv, const Arg& arg, DigitRange* range) noexcept;
void put_real(Sink& sink, const Conversion& conv, double value, DigitRange* range) noexcept;

// The text the sink holds, terminated, or the refusal of `error` or of a text too
// long for the buffer.
FormatResult terminated_result(std::span<char> out, Sink& sink, const DigitRange& range,
                               FormatError error) noexcept;

}  // namespace numtext::detail
