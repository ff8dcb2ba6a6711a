#include "console/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "console/decimal_digits.h"

namespace console {
namespace {

// Collects the text into the caller's buffer, keeping one place for the terminator.
// It counts every character it is given, also those that no longer fit, so that
// positions stay true and an over-long text is detected at the end, never cut.
class Sink {
 public:
  explicit Sink(std::span<char> out) noexcept : out_(out), capacity_(out.size() - 1) {}

  std::size_t size() const noexcept { return size_; }
  bool overflowed() const noexcept { return size_ > capacity_; }

  void put(char c) noexcept {
    if (size_ < capacity_) out_[size_] = c;
    ++size_;
  }
  void put(std::string_view text) noexcept {
    if (size_ < capacity_) {
      const std::size_t n = std::min(text.size(), capacity_ - size_);
      std::copy_n(text.data(), n, out_.data() + size_);
    }
    size_ += text.size();
  }
  void fill(char c, std::size_t count) noexcept {
    if (size_ < capacity_) std::fill_n(out_.data() + size_, std::min(count, capacity_ - size_), c);
    size_ += count;
  }
  void terminate() noexcept { out_[std::min(size_, capacity_)] = '\0'; }

 private:
  std::span<char> out_;
  std::size_t capacity_;
  std::size_t size_ = 0;
};

// One conversion as the format spells it.
struct Spec {
  bool left = false;       // '-'
  bool plus = false;       // '+'
  bool space = false;      // ' '
  bool alternate = false;  // '#'
  bool zero_pad = false;   // '0'
  int width = 0;
  int precision = -1;  // -1: none given
  char size = '\0';    // '\0', 'h', 'l' or 'L'
  char conversion = '\0';
};

struct DigitRange {
  std::size_t begin = 0;
  std::size_t end = 0;
};

constexpr bool is_digit(char c) noexcept {
  return c >= '0' && c <= '9';
}

// Reads a decimal count at `pos`; false when it exceeds kMaxFieldWidth.
bool read_count(std::string_view fmt, std::size_t& pos, int& count) noexcept {
  count = 0;
  for (; pos < fmt.size() && is_digit(fmt[pos]); ++pos) {
    count = count * 10 + (fmt[pos] - '0');
    if (count > kMaxFieldWidth) return false;
  }
  return true;
}

// Sets the flag that `c` names; false when it names none.
bool set_flag(Spec& spec, char c) noexcept {
  switch (c) {
    case '-':
      return spec.left = true;
    case '+':
      return spec.plus = true;
    case ' ':
      return spec.space = true;
    case '#':
      return spec.alternate = true;
    case '0':
      return spec.zero_pad = true;
    default:
      return false;
  }
}

// Parses the conversion that follows a '%' (at `pos`) and leaves `pos` after it.
// False for anything not served, including the flag and conversion pairings that C
// leaves undefined, so that no text is ever a guess. (hh and ll fail as conversions
// 'h' and 'l'.)
bool parse_spec(std::string_view fmt, std::size_t& pos, Spec& spec) noexcept {
  while (pos < fmt.size() && set_flag(spec, fmt[pos]))
    ++pos;
  if (!read_count(fmt, pos, spec.width)) return false;
  if (pos < fmt.size() && fmt[pos] == '.') {
    ++pos;
    if (!read_count(fmt, pos, spec.precision)) return false;
  }
  if (pos < fmt.size() && (fmt[pos] == 'h' || fmt[pos] == 'l' || fmt[pos] == 'L')) {
    spec.size = fmt[pos++];
  }
  if (pos >= fmt.size()) return false;
  spec.conversion = fmt[pos++];

  const bool has_flags = spec.left || spec.plus || spec.space || spec.alternate || spec.zero_pad;
  switch (spec.conversion) {
    case '%':
      return !has_flags && spec.width == 0 && spec.precision < 0 && spec.size == '\0';
    case 'd':
    case 'i':
    case 'u':
      return !spec.alternate;
    case 'c':
      return !spec.alternate && !spec.zero_pad && spec.precision < 0 && spec.size == '\0';
    case 's':
      return !spec.alternate && !spec.zero_pad && spec.size == '\0';
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
      return spec.size != 'h';
    default:
      return false;
  }
}

bool takes(const Spec& spec, ArgKind kind) noexcept {
  const bool wide = spec.size == 'l' || spec.size == 'L';
  switch (spec.conversion) {
    case 'd':
    case 'i':
      return kind == (wide ? ArgKind::int32 : ArgKind::int16);
    case 'u':
      return kind == (wide ? ArgKind::uint32 : ArgKind::uint16);
    case 'c':
      return kind == ArgKind::character;
    case 's':
      return kind == ArgKind::text;
    default:
      return kind == ArgKind::real;
  }
}

bool is_numeric(char conversion) noexcept {
  return conversion != 'c' && conversion != 's';
}

std::size_t padding(const Spec& spec, std::size_t length) noexcept {
  const auto width = static_cast<std::size_t>(spec.width);
  return width > length ? width - length : 0;
}

// Writes `body` in its field: blanks before it, or after it with '-'.
void put_padded(Sink& sink, const Spec& spec, std::string_view body) noexcept {
  const std::size_t pad = padding(spec, body.size());
  if (!spec.left) sink.fill(' ', pad);
  sink.put(body);
  if (spec.left) sink.fill(' ', pad);
}

// The parts every number shares: sign, zero padding, the integer digits (whose place
// is recorded), and the rest. `length` is the width of all of them but the padding.
template <class PutIntegerDigits, class PutRest>
void put_number(Sink& sink, const Spec& spec, char sign, bool zero_pad, std::size_t length,
                DigitRange* range, PutIntegerDigits put_integer_digits, PutRest put_rest) noexcept {
  const std::size_t pad = padding(spec, length);
  if (!spec.left && !zero_pad) sink.fill(' ', pad);
  if (sign != '\0') sink.put(sign);
  const std::size_t begin = sink.size();
  if (!spec.left && zero_pad) sink.fill('0', pad);
  put_integer_digits();
  if (range != nullptr && sink.size() > begin) *range = {begin, sink.size()};
  put_rest();
  if (spec.left) sink.fill(' ', pad);
}

void put_integer(Sink& sink, const Spec& spec, const Arg& arg, DigitRange* range) noexcept {
  bool negative = false;
  std::uint32_t magnitude = 0;
  switch (arg.kind) {
    case ArgKind::int16:
    case ArgKind::int32: {
      const std::int32_t value =
          arg.kind == ArgKind::int16 ? static_cast<std::int16_t>(arg.int_value) : arg.int_value;
      negative = value < 0;
      // Negated in unsigned arithmetic, so that the most negative value is exact.
      magnitude =
          negative ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
      break;
    }
    default:
      magnitude =
          arg.kind == ArgKind::uint16 ? static_cast<std::uint16_t>(arg.uint_value) : arg.uint_value;
      break;
  }

  char digits[10];
  std::size_t digit_count = 0;
  if (magnitude != 0 || spec.precision != 0)  // '%.0d' of 0 has no digits at all
    digit_count = static_cast<std::size_t>(
        std::to_chars(digits, digits + sizeof digits, magnitude).ptr - digits);

  const std::size_t precision = spec.precision < 0 ? 0 : static_cast<std::size_t>(spec.precision);
  const std::size_t leading_zeros = precision > digit_count ? precision - digit_count : 0;

  char sign = '\0';
  if (spec.conversion != 'u') sign = negative ? '-' : spec.plus ? '+' : spec.space ? ' ' : '\0';
  const std::size_t length = (sign != '\0') + leading_zeros + digit_count;
  const bool zero_pad = spec.zero_pad && spec.precision < 0;

  put_number(
      sink, spec, sign, zero_pad, length, range,
      [&] {
        sink.fill('0', leading_zeros);
        sink.put(std::string_view(digits, digit_count));
      },
      [] {});
}

// Writes the digits of `value` with indices [first, first + count): those before
// the leading digit and past the 16 significant ones are zeros.
void put_digits(Sink& sink, const DecimalDigits& value, int first, int count) noexcept {
  const int last = first + count;
  const int stored_begin = std::clamp(first, 0, kSignificantDigits);
  const int stored_end = std::clamp(last, stored_begin, kSignificantDigits);
  sink.fill('0', static_cast<std::size_t>(std::clamp(-first, 0, count)));
  sink.put(std::string_view(value.digits.data() + stored_begin,
                            static_cast<std::size_t>(stored_end - stored_begin)));
  sink.fill('0', static_cast<std::size_t>(std::max(0, last - std::max(first, kSignificantDigits))));
}

enum class RealStyle : std::uint8_t { fixed, exponent };

// Lays out rounded digits in the %f or the %e style with `fraction` decimals.
void put_real_digits(Sink& sink, const Spec& spec, char sign, const DecimalDigits& value,
                     RealStyle style, int fraction, bool upper, DigitRange* range) noexcept {
  const bool point = fraction > 0 || spec.alternate;
  const auto fraction_size = static_cast<std::size_t>(fraction);
  std::size_t length = (sign != '\0') + point + fraction_size;

  if (style == RealStyle::fixed) {
    const int integer_digits = value.exponent >= 0 ? value.exponent + 1 : 1;
    length += static_cast<std::size_t>(integer_digits);
    put_number(
        sink, spec, sign, spec.zero_pad, length, range,
        [&] { put_digits(sink, value, value.exponent + 1 - integer_digits, integer_digits); },
        [&] {
          if (point) sink.put('.');
          put_digits(sink, value, value.exponent + 1, fraction);
        });
    return;
  }

  const int exponent = value.exponent;
  const unsigned exponent_magnitude =
      exponent < 0 ? 0u - static_cast<unsigned>(exponent) : static_cast<unsigned>(exponent);
  char exponent_text[8];
  exponent_text[0] = upper ? 'E' : 'e';
  exponent_text[1] = exponent < 0 ? '-' : '+';
  char* exponent_digits = exponent_text + 2;
  if (exponent_magnitude < 10) *exponent_digits++ = '0';  // at least two exponent digits
  const char* exponent_end =
      std::to_chars(exponent_digits, exponent_text + sizeof exponent_text, exponent_magnitude).ptr;
  const std::string_view exponent_part(exponent_text,
                                       static_cast<std::size_t>(exponent_end - exponent_text));

  length += 1 + exponent_part.size();
  put_number(
      sink, spec, sign, spec.zero_pad, length, range, [&] { sink.put(value.digit(0)); },
      [&] {
        if (point) sink.put('.');
        put_digits(sink, value, 1, fraction);
        sink.put(exponent_part);
      });
}

// Index of the last non-zero digit among the first `count`, or -1 for none.
int last_nonzero_digit(const DecimalDigits& value, int count) noexcept {
  for (int i = std::min(count, kSignificantDigits) - 1; i >= 0; --i) {
    if (value.digits[static_cast<unsigned>(i)] != '0') return i;
  }
  return -1;
}

void put_real(Sink& sink, const Spec& spec, double value, DigitRange* range) noexcept {
  const bool upper = spec.conversion == 'E' || spec.conversion == 'F' || spec.conversion == 'G';
  const char style = static_cast<char>(spec.conversion | 0x20);  // lower case

  if (std::isnan(value)) {
    put_padded(sink, spec, upper ? "NAN" : "nan");
    return;
  }
  // A negative zero has no minus; a negative value that rounds to zero keeps it.
  const bool negative = std::signbit(value) && value != 0;
  const char sign = negative ? '-' : spec.plus ? '+' : spec.space ? ' ' : '\0';
  if (std::isinf(value)) {
    char text[4] = {sign};
    const std::size_t start = sign != '\0' ? 1 : 0;
    std::copy_n(upper ? "INF" : "inf", 3, text + start);
    put_padded(sink, spec, std::string_view(text, start + 3));
    return;
  }

  const int precision = spec.precision < 0 ? 6 : spec.precision;
  const DecimalDigits digits = round_to_significant(std::fabs(value));

  switch (style) {
    case 'f': {
      const DecimalDigits rounded = round_half_away(digits, digits.exponent + 1 + precision);
      put_real_digits(sink, spec, sign, rounded, RealStyle::fixed, precision, upper, range);
      return;
    }
    case 'e': {
      const DecimalDigits rounded = round_half_away(digits, precision + 1);
      put_real_digits(sink, spec, sign, rounded, RealStyle::exponent, precision, upper, range);
      return;
    }
    default: {
      // %g: the style follows the exponent of the value rounded to P digits; both
      // styles then show those same P digits, so no second rounding is needed.
      const int significant = precision == 0 ? 1 : precision;
      const DecimalDigits rounded = round_half_away(digits, significant);
      const int exponent = rounded.exponent;
      const bool fixed = significant > exponent && exponent >= -4;
      int fraction = fixed ? significant - 1 - exponent : significant - 1;
      if (!spec.alternate) {
        const int last = last_nonzero_digit(rounded, significant);
        const int needed = fixed ? last - exponent : last;
        fraction = std::min(fraction, std::max(needed, 0));
      }
      put_real_digits(sink, spec, sign, rounded, fixed ? RealStyle::fixed : RealStyle::exponent,
                      fraction, upper, range);
      return;
    }
  }
}

FormatResult refuse(std::span<char> out, FormatError error) noexcept {
  out[0] = '\0';
  return {.size = 0, .error = error};
}

}  // namespace

FormatResult format_to(std::span<char> out, std::string_view fmt,
                       std::span<const Arg> args) noexcept {
  if (out.empty()) return {.size = 0, .error = FormatError::too_long};

  Sink sink(out);
  std::size_t next_arg = 0;
  bool numeric_seen = false;
  DigitRange range;

  for (std::size_t pos = 0; pos < fmt.size();) {
    const std::size_t percent = fmt.find('%', pos);
    sink.put(fmt.substr(pos, percent - pos));
    if (percent == std::string_view::npos) break;
    pos = percent + 1;

    Spec spec;
    if (!parse_spec(fmt, pos, spec)) return refuse(out, FormatError::bad_format);
    if (spec.conversion == '%') {
      sink.put('%');
      continue;
    }
    if (next_arg >= args.size()) return refuse(out, FormatError::missing_arg);
    const Arg& arg = args[next_arg++];
    if (!takes(spec, arg.kind)) return refuse(out, FormatError::arg_mismatch);

    DigitRange* wanted_range = nullptr;
    if (is_numeric(spec.conversion) && !numeric_seen) {
      numeric_seen = true;
      wanted_range = &range;
    }
    switch (spec.conversion) {
      case 'c':
        put_padded(sink, spec, std::string_view(&arg.char_value, 1));
        break;
      case 's': {
        std::string_view text = arg.text_value;
        if (spec.precision >= 0) text = text.substr(0, static_cast<std::size_t>(spec.precision));
        put_padded(sink, spec, text);
        break;
      }
      case 'd':
      case 'i':
      case 'u':
        put_integer(sink, spec, arg, wanted_range);
        break;
      default:
        put_real(sink, spec, arg.real_value, wanted_range);
        break;
    }
  }

  if (sink.overflowed()) return refuse(out, FormatError::too_long);
  sink.terminate();
  return {.size = sink.size(),
          .error = FormatError::none,
          .int_digits_begin = range.begin,
          .int_digits_end = range.end};
}

}  // namespace console
