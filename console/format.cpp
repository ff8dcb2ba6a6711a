#include "console/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "console/decimal_digits.h"
#include "console/rule_check.h"

namespace console {
namespace {

// Collects the text into the caller's buffer, keeping one place for the terminator.
// Each piece of text is placed whole: a piece that no longer fits is not written but
// still counted, so that an over-long text is detected at the end, never cut.
class Sink {
 public:
  explicit Sink(std::span<char> out) noexcept : out_(out), capacity_(out.size() - 1) {}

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

// One conversion as the format spells it.
struct Conversion {
  bool left = false;       // '-'
  bool plus = false;       // '+'
  bool space = false;      // ' '
  bool alternate = false;  // '#'
  bool zero_pad = false;   // '0'
  int width = 0;
  int precision = -1;  // -1: none given
  char size = '\0';    // '\0', 'h', 'l' or 'L'
  char letter = '\0';  // d i u c s e E f F g G or %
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
bool set_flag(Conversion& conv, char c) noexcept {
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

// Parses the conversion that follows a '%' (at `pos`) and leaves `pos` after it.
// False for anything not served, including the flag and conversion pairings that C
// leaves undefined, so that no text is ever a guess. (hh and ll fail as conversions
// 'h' and 'l'.)
bool parse_conversion(std::string_view fmt, std::size_t& pos, Conversion& conv) noexcept {
  while (pos < fmt.size() && set_flag(conv, fmt[pos]))
    ++pos;
  if (!read_count(fmt, pos, conv.width)) return false;
  if (pos < fmt.size() && fmt[pos] == '.') {
    ++pos;
    if (!read_count(fmt, pos, conv.precision)) return false;
  }
  if (pos < fmt.size() && (fmt[pos] == 'h' || fmt[pos] == 'l' || fmt[pos] == 'L')) {
    conv.size = fmt[pos++];
  }
  if (pos >= fmt.size()) return false;
  conv.letter = fmt[pos++];

  const bool has_flags = conv.left || conv.plus || conv.space || conv.alternate || conv.zero_pad;
  switch (conv.letter) {
    case '%':
      return !has_flags && conv.width == 0 && conv.precision < 0 && conv.size == '\0';
    case 'd':
    case 'i':
    case 'u':
      return !conv.alternate;
    case 'c':
      return !conv.alternate && !conv.zero_pad && conv.precision < 0 && conv.size == '\0';
    case 's':
      return !conv.alternate && !conv.zero_pad && conv.size == '\0';
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
      return conv.size != 'h';
    default:
      return false;
  }
}

bool takes(const Conversion& conv, ArgKind kind) noexcept {
  const bool wide = conv.size == 'l' || conv.size == 'L';
  switch (conv.letter) {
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

std::size_t padding(const Conversion& conv, std::size_t length) noexcept {
  const auto width = static_cast<std::size_t>(conv.width);
  return width > length ? width - length : 0;
}

// Writes `body` in its field: blanks before it, or after it with '-'.
void put_padded(Sink& sink, const Conversion& conv, std::string_view body) noexcept {
  const std::size_t pad = padding(conv, body.size());
  char* out = sink.reserve(pad + body.size());
  if (out == nullptr) return;
  if (!conv.left) out = std::fill_n(out, pad, ' ');
  out = std::copy(body.begin(), body.end(), out);
  if (conv.left) std::fill_n(out, pad, ' ');
}

// The frame every number shares: `length` characters of sign and digits, padded to
// the width with blanks (before, or after with '-') or with zeros after the sign.
// Reserves the whole field, writes the padding and the sign, records where the
// `integer_digits` that follow any zero padding stand, and returns the place of the
// first of them, or null when the field does not fit.
char* open_number(Sink& sink, const Conversion& conv, char sign, bool zero_pad, std::size_t length,
                  std::size_t integer_digits, DigitRange* range) noexcept {
  const std::size_t pad = padding(conv, length);
  const std::size_t start = sink.size();
  char* const field = sink.reserve(pad + length);
  if (field == nullptr) return nullptr;
  char* out = field;

  const bool zeros = zero_pad && !conv.left;
  if (conv.left) std::fill_n(field + length, pad, ' ');
  if (!conv.left && !zeros) out = std::fill_n(out, pad, ' ');
  if (sign != '\0') *out++ = sign;
  const std::size_t begin = start + static_cast<std::size_t>(out - field);
  if (zeros) out = std::fill_n(out, pad, '0');
  const std::size_t end = begin + (zeros ? pad : 0) + integer_digits;
  if (range != nullptr && end > begin) *range = {begin, end};
  return out;
}

void put_integer(Sink& sink, const Conversion& conv, const Arg& arg, DigitRange* range) noexcept {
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
  if (magnitude != 0 || conv.precision != 0)  // '%.0d' of 0 has no digits at all
    digit_count = static_cast<std::size_t>(
        std::to_chars(digits, digits + sizeof digits, magnitude).ptr - digits);

  const std::size_t precision = conv.precision < 0 ? 0 : static_cast<std::size_t>(conv.precision);
  const std::size_t leading_zeros = precision > digit_count ? precision - digit_count : 0;

  char sign = '\0';
  if (conv.letter != 'u') sign = negative ? '-' : conv.plus ? '+' : conv.space ? ' ' : '\0';
  const std::size_t length = (sign != '\0') + leading_zeros + digit_count;
  const bool zero_pad = conv.zero_pad && conv.precision < 0;

  char* out = open_number(sink, conv, sign, zero_pad, length, leading_zeros + digit_count, range);
  if (out == nullptr) return;
  out = std::fill_n(out, leading_zeros, '0');
  std::copy_n(digits, digit_count, out);
}

// The digits of a rounded value, as characters, with its decimal exponent.
struct RealDigits {
  DigitText text;
  int exponent;
};

RealDigits real_digits(Significant value) noexcept {
  return {digit_text(value.significand), value.exponent};
}

// Writes the digits with indices [first, first + count), those before the leading
// digit and past the 16 significant ones being zeros: at most three runs, each
// written whole.
char* put_digits(char* out, const DigitText& digits, int first, int count) noexcept {
  COLLET_RULE(count >= 0);
  const int end = first + count;
  int at = first;
  if (at < 0) {
    const int zeros = std::min(end, 0) - at;
    out = std::fill_n(out, zeros, '0');
    at += zeros;
  }
  if (at < end && at < kSignificantDigits) {
    const int known = std::min(end, kSignificantDigits) - at;
    out = std::copy_n(digits.data() + at, known, out);
    at += known;
  }
  return std::fill_n(out, end - at, '0');
}

enum class RealStyle : std::uint8_t { fixed, exponent };

// Lays out rounded digits in the %f or the %e style with `fraction` decimals.
void put_real_digits(Sink& sink, const Conversion& conv, char sign, const RealDigits& value,
                     RealStyle style, int fraction, bool upper, DigitRange* range) noexcept {
  const bool point = fraction > 0 || conv.alternate;
  const std::size_t length = (sign != '\0') + point + static_cast<std::size_t>(fraction);

  if (style == RealStyle::fixed) {
    const int integer_digits = value.exponent >= 0 ? value.exponent + 1 : 1;
    const auto integer_size = static_cast<std::size_t>(integer_digits);
    char* out =
        open_number(sink, conv, sign, conv.zero_pad, length + integer_size, integer_size, range);
    if (out == nullptr) return;
    out = put_digits(out, value.text, value.exponent + 1 - integer_digits, integer_digits);
    if (point) *out++ = '.';
    put_digits(out, value.text, value.exponent + 1, fraction);
    return;
  }

  // The exponent: a sign and at least two digits.
  const int exponent = value.exponent;
  const unsigned exponent_magnitude =
      exponent < 0 ? 0u - static_cast<unsigned>(exponent) : static_cast<unsigned>(exponent);
  char exponent_text[8] = {upper ? 'E' : 'e', exponent < 0 ? '-' : '+', '0'};
  const char* exponent_end = std::to_chars(exponent_text + (exponent_magnitude < 10 ? 3 : 2),
                                           exponent_text + sizeof exponent_text, exponent_magnitude)
                                 .ptr;
  const auto exponent_size = static_cast<std::size_t>(exponent_end - exponent_text);

  char* out = open_number(sink, conv, sign, conv.zero_pad, length + 1 + exponent_size, 1, range);
  if (out == nullptr) return;
  *out++ = value.text[0];
  if (point) *out++ = '.';
  out = put_digits(out, value.text, 1, fraction);
  std::copy_n(exponent_text, exponent_size, out);
}

// How many of the leading `count` significant digits it takes to reach the last
// one that is not zero.
int digits_to_last_nonzero(std::uint64_t significand, int count) noexcept {
  if (significand == 0) return 0;
  int digits = kSignificantDigits;
  for (; significand % 10 == 0; significand /= 10)
    --digits;
  return std::min(digits, count);
}

void put_real(Sink& sink, const Conversion& conv, double value, DigitRange* range) noexcept {
  const bool upper = conv.letter == 'E' || conv.letter == 'F' || conv.letter == 'G';
  const char style = static_cast<char>(conv.letter | 0x20);  // lower case

  if (std::isnan(value)) {
    put_padded(sink, conv, upper ? "NAN" : "nan");
    return;
  }
  // A negative zero has no minus; a negative value that rounds to zero keeps it.
  const bool negative = std::signbit(value) && value != 0;
  const char sign = negative ? '-' : conv.plus ? '+' : conv.space ? ' ' : '\0';
  if (std::isinf(value)) {
    char text[4] = {sign};
    const std::size_t start = sign != '\0' ? 1 : 0;
    std::copy_n(upper ? "INF" : "inf", 3, text + start);
    put_padded(sink, conv, std::string_view(text, start + 3));
    return;
  }

  const int precision = conv.precision < 0 ? 6 : conv.precision;
  const Significant first = round_to_significant(std::fabs(value));

  switch (style) {
    case 'f': {
      const Significant kept = round_half_away(first, first.exponent + 1 + precision);
      put_real_digits(sink, conv, sign, real_digits(kept), RealStyle::fixed, precision, upper,
                      range);
      return;
    }
    case 'e': {
      const Significant kept = round_half_away(first, precision + 1);
      put_real_digits(sink, conv, sign, real_digits(kept), RealStyle::exponent, precision, upper,
                      range);
      return;
    }
    default: {
      // %g: the style follows the exponent of the value rounded to P digits; both
      // styles then show those same P digits, so no second rounding is needed.
      const int significant = precision == 0 ? 1 : precision;
      const Significant kept = round_half_away(first, significant);
      const int exponent = kept.exponent;
      const bool fixed = significant > exponent && exponent >= -4;
      int fraction = fixed ? significant - 1 - exponent : significant - 1;
      if (!conv.alternate) {
        const int needed = digits_to_last_nonzero(kept.significand, significant) - 1;
        fraction = std::min(fraction, std::max(fixed ? needed - exponent : needed, 0));
      }
      put_real_digits(sink, conv, sign, real_digits(kept),
                      fixed ? RealStyle::fixed : RealStyle::exponent, fraction, upper, range);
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

    Conversion conv;
    if (!parse_conversion(fmt, pos, conv)) return refuse(out, FormatError::bad_format);
    if (conv.letter == '%') {
      sink.put("%");
      continue;
    }
    if (next_arg >= args.size()) return refuse(out, FormatError::missing_arg);
    const Arg& arg = args[next_arg++];
    if (!takes(conv, arg.kind)) return refuse(out, FormatError::arg_mismatch);

    DigitRange* wanted_range = nullptr;
    if (is_numeric(conv.letter) && !numeric_seen) {
      numeric_seen = true;
      wanted_range = &range;
    }
    switch (conv.letter) {
      case 'c':
        put_padded(sink, conv, std::string_view(&arg.char_value, 1));
        break;
      case 's': {
        std::string_view text = arg.text_value;
        if (conv.precision >= 0) text = text.substr(0, static_cast<std::size_t>(conv.precision));
        put_padded(sink, conv, text);
        break;
      }
      case 'd':
      case 'i':
      case 'u':
        put_integer(sink, conv, arg, wanted_range);
        break;
      default:
        put_real(sink, conv, arg.real_value, wanted_range);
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

bool first_conversion_takes(std::string_view fmt, ArgKind kind) noexcept {
  for (std::size_t percent = fmt.find('%'); percent != std::string_view::npos;
       percent = fmt.find('%', percent)) {
    std::size_t pos = percent + 1;
    Conversion conv;
    if (!parse_conversion(fmt, pos, conv)) return false;
    if (conv.letter != '%') return takes(conv, kind);
    percent = pos;
  }
  return false;
}

}  // namespace console
