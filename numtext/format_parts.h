// SPDX-License-Identifier: MIT
// The formatter's inside, shared by its parts: the conversion grammar, the sink a
// text is collected in, the field every number shares, and the layouts of integers
// and reals. Private to numtext: format.h is the interface.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "numtext/characters.h"
#include "numtext/format.h"
#include "numtext/rule_check.h"
#include "numtext/value_types.h"

namespace numtext::detail {

// Collects the text into the caller's buffer, keeping one place for the terminator.
// Each piece of text is placed whole: a piece that no longer fits is not written but
// still counted, so that an over-long text is detected at the end, never cut.
class Sink {
 public:
  explicit Sink(std::span<char> out) noexcept : out_(out), capacity_(out.size() - 1) {
    COLLET_RULE(!out.empty());
  }

  std::size_t size() const noexcept { return size_; }
  bool overflowed() const noexcept { return size_ > capacity_; }

  // Where the next `count` characters go, or null when they do not fit. Once the text
  // has outgrown the buffer nothing fits, not even an empty piece: its place would lie
  // past the end of the buffer.
  char* reserve(std::size_t count) noexcept {
    const bool fits = size_ <= capacity_ && count <= capacity_ - size_;
    char* place = fits ? out_.data() + size_ : nullptr;
    size_ += count;
    return place;
  }
  void put(std::string_view text) noexcept {
    if (char* place = reserve(text.size())) std::copy(text.begin(), text.end(), place);
  }
  void terminate() noexcept { out_[std::min(size_, capacity_)] = '\0'; }

 private:
  std::span<char> out_;
  std::size_t capacity_;
  std::size_t size_ = 0;
};

struct DigitRange {
  std::size_t begin = 0;
  std::size_t end = 0;
};

inline FormatResult refuse(std::span<char> out, FormatError error) noexcept {
  out[0] = '\0';
  return {.size = 0, .error = error};
}

// ---- The conversion grammar, the one reading of what follows a '%'.

// Reads a decimal count at `at`; false when it exceeds kMaxFieldWidth.
inline bool read_count(const char*& at, const char* end, int& count) noexcept {
  count = 0;
  for (; at != end && is_digit(*at); ++at) {
    count = count * 10 + (*at - '0');
    if (count > kMaxFieldWidth) return false;
  }
  return true;
}

// Sets the flag that `c` names; false when it names none.
inline bool set_flag(Conversion& conv, char c) noexcept {
  switch (c) {
    case '-':
      return conv.left = true;
    case '+':
      return conv.plus = true;
    case ' ':
      return conv.space = true;
    case '#':
      return conv.alternate = true;
    case '0':
      return conv.zero_pad = true;
    default:
      return false;
  }
}

// The letter, its size prefix and its flags pair up as the formatter serves them.
inline bool serves_letter(const Conversion& conv) noexcept {
  switch (letter_class(conv.letter)) {
    case LetterClass::signed_integer:
    case LetterClass::unsigned_integer:
      return !conv.alternate &&
             (conv.size == '\0' || conv.size == 'h' || conv.size == 'l' || conv.size == 'L');
    case LetterClass::character:
      return !conv.alternate && !conv.zero_pad && conv.precision < 0 && conv.size == '\0';
    case LetterClass::text:
      return !conv.alternate && !conv.zero_pad && conv.size == '\0';
    case LetterClass::real:
      return conv.size == '\0' || conv.size == 'l' || conv.size == 'L';
    default:
      return false;
  }
}

// Whether the formatter serves a conversion made by a caller: a letter, size prefix
// and flags it writes, a width and a precision up to kMaxFieldWidth.
inline bool serves(const Conversion& conv) noexcept {
  return conv.width >= 0 && conv.width <= kMaxFieldWidth && conv.precision <= kMaxFieldWidth &&
         serves_letter(conv);
}

// Reads the conversion that follows a '%' (at `pos`) into `conv`, which starts
// empty: flags, a width, a precision, one size prefix and a letter, and leaves `pos`
// after it when it is served. Not served is anything the formatter does not write,
// including the flag and conversion pairings that C leaves undefined, so that no
// text is ever a guess. (hh and ll are read as the size 'h' or 'l' and the letter
// 'h' or 'l', which is none.) "%%" is the letter '%' alone. The one reading of a
// conversion's parts, for the formatter and for the kit's bare-letter formats alike.
// Inline: the formatter reads every format text with it, most of them a single
// conversion.
inline Spelled read_conversion_at(std::string_view fmt, std::size_t& pos,
                                  Conversion& conv) noexcept {
  const char* at = fmt.data() + pos;
  const char* const end = fmt.data() + fmt.size();
  // The commonest conversion, a letter alone, has none of the parts before it.
  if (at != end && letter_class(*at) != LetterClass::none) {
    conv.letter = *at;
    ++pos;
    return Spelled::served;
  }
  // A count past kMaxFieldWidth is not served; its digits are still part of the
  // conversion's spelling.
  const auto read_whole_count = [&](int& count) {
    if (read_count(at, end, count)) return true;
    while (at != end && is_digit(*at))
      ++at;
    return false;
  };
  while (at != end && set_flag(conv, *at))
    ++at;
  bool counts_served = read_whole_count(conv.width);
  if (at != end && *at == '.') {
    ++at;
    counts_served = read_whole_count(conv.precision) && counts_served;
  }
  if (at != end && (*at == 'h' || *at == 'l' || *at == 'L')) conv.size = *at++;
  if (at == end) return Spelled::no_letter;
  conv.letter = *at++;
  if (conv.letter != '%' && letter_class(conv.letter) == LetterClass::none) {
    return Spelled::no_letter;
  }
  const bool served =
      conv.letter == '%' ? conv == Conversion{.letter = '%'} : counts_served && serves_letter(conv);
  if (!served) return Spelled::not_served;
  pos = static_cast<std::size_t>(at - fmt.data());
  return Spelled::served;
}

// The same, for a reader that asks only whether the conversion is served.
inline bool parse_conversion(std::string_view fmt, std::size_t& pos, Conversion& conv) noexcept {
  return read_conversion_at(fmt, pos, conv) == Spelled::served;
}

// Whether the conversion takes an argument of `kind`: the kind of the type its size
// prefix and letter name.
inline bool conversion_takes(const Conversion& conv, ArgKind kind) noexcept {
  return kind_named(letter_class(conv.letter), size_class(conv.size)) == kind;
}

// The shape of most formats, "%d", "%lu", "%e", "%.4f", "%.10lf": '%', a precision
// of up to two digits, a size prefix, a letter, and nothing else. Recognised
// without the grammar above, which reads such a text the same (a test holds the
// two to it) but at the cost of its every optional part; nothing for any other
// text, which the grammar reads.
inline std::optional<Conversion> read_short_conversion(std::string_view fmt) noexcept {
  if (fmt.size() < 2 || fmt.size() > 6 || fmt[0] != '%') return std::nullopt;
  Conversion conv{.letter = fmt.back()};
  if (letter_class(conv.letter) == LetterClass::none) return std::nullopt;
  std::size_t end = fmt.size() - 1;  // where the letter stands
  const char size = fmt[end - 1];
  if (size == 'h' || size == 'l' || size == 'L') {
    conv.size = size;
    --end;
  }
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
constexpr bool is_direct(const Conversion& conv) noexcept {
  return conv.width == 0 && !conv.left && !conv.plus && !conv.space && !conv.alternate &&
         !conv.zero_pad;
}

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
  if (range != nullptr && integer_digits != 0) *range = {begin, begin + integer_digits};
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
FormatResult finish(std::span<char> out, Sink& sink, const DigitRange& range,
                    FormatError error) noexcept;

}  // namespace numtext::detail
