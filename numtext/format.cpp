#include "numtext/format.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

#include "numtext/characters.h"
#include "numtext/decimal_digits.h"
#include "numtext/rule_check.h"

namespace numtext {
namespace {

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

// Reads a decimal count at `at`; false when it exceeds kMaxFieldWidth.
bool read_count(const char*& at, const char* end, int& count) noexcept {
  count = 0;
  for (; at != end && is_digit(*at); ++at) {
    count = count * 10 + (*at - '0');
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

bool serves_letter(const Conversion& conv) noexcept;

// Parses the conversion that follows a '%' (at `pos`) and leaves `pos` after it.
// False for anything not served, including the flag and conversion pairings that C
// leaves undefined, so that no text is ever a guess. (hh and ll fail as conversions
// 'h' and 'l'.)
bool parse_conversion(std::string_view fmt, std::size_t& pos, Conversion& conv) noexcept {
  const char* at = fmt.data() + pos;
  const char* const end = fmt.data() + fmt.size();
  while (at != end && set_flag(conv, *at))
    ++at;
  if (!read_count(at, end, conv.width)) return false;
  if (at != end && *at == '.') {
    ++at;
    if (!read_count(at, end, conv.precision)) return false;
  }
  if (at != end && (*at == 'h' || *at == 'l' || *at == 'L')) conv.size = *at++;
  if (at == end) return false;
  conv.letter = *at++;
  pos = static_cast<std::size_t>(at - fmt.data());
  return conv.letter == '%' ? conv == Conversion{.letter = '%'} : serves_letter(conv);
}

// The letter, its size prefix and its flags pair up as the formatter serves them.
bool serves_letter(const Conversion& conv) noexcept {
  switch (conv.letter) {
    case 'd':
    case 'i':
    case 'u':
      return !conv.alternate &&
             (conv.size == '\0' || conv.size == 'h' || conv.size == 'l' || conv.size == 'L');
    case 'c':
      return !conv.alternate && !conv.zero_pad && conv.precision < 0 && conv.size == '\0';
    case 's':
      return !conv.alternate && !conv.zero_pad && conv.size == '\0';
    default:
      return is_real_letter(conv.letter) &&
             (conv.size == '\0' || conv.size == 'l' || conv.size == 'L');
  }
}

}  // namespace

bool is_served(const Conversion& conv) noexcept {
  return conv.width >= 0 && conv.width <= kMaxFieldWidth && conv.precision <= kMaxFieldWidth &&
         serves_letter(conv);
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

namespace {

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
[[gnu::noinline]] char* open_padded_number(Sink& sink, const Conversion& conv, char sign,
                                           bool zero_pad, std::size_t length,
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

// The same, kept inline for the common field that the number fills alone.
char* open_number(Sink& sink, const Conversion& conv, char sign, bool zero_pad, std::size_t length,
                  std::size_t integer_digits, DigitRange* range) noexcept {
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

// The sign a number is written with: '-', or what the flags ask for a positive one.
char sign_of(const Conversion& conv, bool negative) noexcept {
  return negative ? '-' : conv.plus ? '+' : conv.space ? ' ' : '\0';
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
  if (conv.letter != 'u') sign = sign_of(conv, negative);
  const std::size_t length = (sign != '\0') + leading_zeros + digit_count;
  const bool zero_pad = conv.zero_pad && conv.precision < 0;

  char* out = open_number(sink, conv, sign, zero_pad, length, leading_zeros + digit_count, range);
  if (out == nullptr) return;
  out = std::fill_n(out, leading_zeros, '0');
  std::copy_n(digits, digit_count, out);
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

static_assert(std::endian::native == std::endian::little,
              "a word of characters holds its first character in its lowest byte");

// The exponent of the %e style: the letter, a sign and at least two digits (a
// double's exponent has at most three), held in one word, the first character in
// its lowest byte, so that they are stored at once.
struct ExponentText {
  std::uint64_t chars;
  std::size_t size;
};

ExponentText exponent_text(int exponent, bool upper) noexcept {
  const unsigned magnitude =
      exponent < 0 ? 0u - static_cast<unsigned>(exponent) : static_cast<unsigned>(exponent);
  COLLET_RULE(magnitude < 1000);
  const auto at = [](unsigned c, int place) { return std::uint64_t{c} << (8 * place); };
  const std::uint64_t head = at(upper ? 'E' : 'e', 0) | at(exponent < 0 ? '-' : '+', 1);
  const unsigned hundreds = '0' + magnitude / 100;
  const unsigned tens = '0' + magnitude / 10 % 10;
  const unsigned units = '0' + magnitude % 10;
  if (magnitude >= 100) return {head | at(hundreds, 2) | at(tens, 3) | at(units, 4), 5};
  return {head | at(tens, 2) | at(units, 3), 4};
}

// A number whose digits come to at most kStageSize characters is laid out with
// stores of whole words over a field of zeros, each written once and never read
// back: straight in the buffer when it has the room, else in a local stage that is
// then copied. Longer numbers are written run by run.
constexpr std::size_t kStageSize = 64;
// What a layout writes: the longest staged number, the 16 digits it may place past
// its end, and an exponent.
constexpr std::size_t kStageRoom = kStageSize + 2 * kSignificantDigits;

using detail::Uint128;

// The 16 digits as one word, the first in its lowest byte. A word is read and
// stored as its two halves, in the registers they come in: a 16-byte move of two
// 8-byte halves just stored would wait for them to reach memory.
Uint128 digit_word(const DigitText& digits) noexcept {
  std::uint64_t low;
  std::uint64_t high;
  std::memcpy(&low, digits.data(), sizeof low);
  std::memcpy(&high, digits.data() + sizeof low, sizeof high);
  return Uint128{high} << 64 | low;
}
void store_word(char* at, Uint128 word) noexcept {
  const auto low = static_cast<std::uint64_t>(word);
  const auto high = static_cast<std::uint64_t>(word >> 64);
  std::memcpy(at, &low, sizeof low);
  std::memcpy(at + sizeof low, &high, sizeof high);
}
constexpr Uint128 kZerosWord = Uint128{0x3030303030303030} << 64 | 0x3030303030303030;

// The field of zeros a layout lays its digits over, as long as the longest staged
// number (what a layout places past it is no part of the number). Four stores: as a
// call to fill memory, a field this short would cost more than the number.
void fill_with_zeros(char* text) noexcept {
  static_assert(kStageSize == 4 * sizeof(Uint128));
  store_word(text, kZerosWord);
  store_word(text + 16, kZerosWord);
  store_word(text + 32, kZerosWord);
  store_word(text + 48, kZerosWord);
}

// The fixed style, for an exponent above -kStageSize: the integer digits, the point
// and the decimals, over the kStageRoom characters at `text`.
void lay_out_fixed(char* text, const DigitText& digits, int exponent) noexcept {
  COLLET_RULE(exponent > -static_cast<int>(kStageSize) && exponent < static_cast<int>(kStageSize));
  fill_with_zeros(text);
  const Uint128 word = digit_word(digits);
  if (exponent < 0) {
    // "0", the point, -exponent - 1 zeros, the digits.
    store_word(text + 1 - exponent, word);
    text[1] = '.';
    return;
  }
  // All the digits; past the point, those after the integer digits, moved down the
  // word with zeros coming in behind them.
  const auto integer_size = static_cast<std::size_t>(exponent) + 1;
  store_word(text, word);
  if (integer_size < kSignificantDigits) {
    const auto shift = static_cast<int>(8 * integer_size);
    store_word(text + integer_size + 1, word >> shift | kZerosWord << (128 - shift));
  }
  text[integer_size] = '.';
}

// The exponent style: the leading digit, the point, the other digits, and the
// exponent after `mantissa_size` characters, over the kStageRoom characters at `text`.
void lay_out_exponent(char* text, const DigitText& digits, std::size_t mantissa_size,
                      const ExponentText& exponent) noexcept {
  COLLET_RULE(mantissa_size <= kStageSize);
  fill_with_zeros(text);
  store_word(text + 1, digit_word(digits));
  text[0] = digits[0];
  text[1] = '.';
  std::memcpy(text + mantissa_size, &exponent.chars, sizeof exponent.chars);
}

// The first `count` characters of a stage to `out`, in moves of whole words, the
// last overlapping the one before it: a text this short needs no call to copy.
void copy_staged(char* out, const char* from, std::size_t count) noexcept {
  COLLET_RULE(count <= kStageRoom);
  if (count >= 16) {
    for (std::size_t at = 0; at + 16 < count; at += 16)
      std::memcpy(out + at, from + at, 16);
    std::memcpy(out + count - 16, from + count - 16, 16);
  } else if (count >= 8) {
    std::memcpy(out, from, 8);
    std::memcpy(out + count - 8, from + count - 8, 8);
  } else if (count >= 4) {
    std::memcpy(out, from, 4);
    std::memcpy(out + count - 4, from + count - 4, 4);
  } else {
    for (std::size_t at = 0; at < count; ++at)
      out[at] = from[at];
  }
}

// The fixed style past the stage, run by run.
[[gnu::noinline]] void put_long_fixed(Sink& sink, const Conversion& conv, char sign,
                                      const DigitText& digits, int exponent, int fraction,
                                      bool point, DigitRange* range) noexcept {
  const int integer_digits = exponent >= 0 ? exponent + 1 : 1;
  const auto integer_size = static_cast<std::size_t>(integer_digits);
  const std::size_t length =
      (sign != '\0') + integer_size + point + static_cast<std::size_t>(fraction);
  char* out = open_number(sink, conv, sign, conv.zero_pad, length, integer_size, range);
  if (out == nullptr) return;
  out = put_digits(out, digits, exponent + 1 - integer_digits, integer_digits);
  if (point) *out++ = '.';
  put_digits(out, digits, exponent + 1, fraction);
}

// The exponent style past the stage, run by run.
[[gnu::noinline]] void put_long_exponent(Sink& sink, const Conversion& conv, char sign,
                                         const DigitText& digits, const ExponentText& exponent,
                                         int fraction, bool point, DigitRange* range) noexcept {
  const std::size_t length =
      (sign != '\0') + 1 + point + static_cast<std::size_t>(fraction) + exponent.size;
  char* out = open_number(sink, conv, sign, conv.zero_pad, length, 1, range);
  if (out == nullptr) return;
  *out++ = digits[0];
  if (point) *out++ = '.';
  out = put_digits(out, digits, 1, fraction);
  char chars[sizeof exponent.chars];
  std::memcpy(chars, &exponent.chars, sizeof chars);
  std::copy_n(chars, exponent.size, out);
}

// What a real conversion shows of a finite magnitude: its digits after both
// roundings, the style they are laid out in, and the count of decimals.
struct RoundedReal {
  Significant kept;
  RealStyle style;
  int fraction;
};

RoundedReal round_for(const Conversion& conv, double magnitude) noexcept {
  const int precision = conv.precision < 0 ? 6 : conv.precision;
  const Significant first = round_to_significant(magnitude);
  const char style = static_cast<char>(conv.letter | 0x20);  // lower case
  if (style == 'f') {
    return {round_half_away(first, first.exponent + 1 + precision), RealStyle::fixed, precision};
  }
  if (style == 'e') return {round_half_away(first, precision + 1), RealStyle::exponent, precision};

  // %g: the style follows the exponent of the value rounded to P digits; both
  // styles then show those same P digits, so no second rounding is needed.
  const int significant = precision == 0 ? 1 : precision;
  const Significant kept = round_half_away(first, significant);
  const int exponent = kept.exponent;
  const bool fixed = significant > exponent && exponent >= -4;
  int fraction = fixed ? significant - 1 - exponent : significant - 1;
  if (!conv.alternate) {
    const int needed = std::min(digits_to_last_nonzero(kept.significand), significant) - 1;
    fraction = std::min(fraction, std::max(fixed ? needed - exponent : needed, 0));
  }
  return {kept, fixed ? RealStyle::fixed : RealStyle::exponent, fraction};
}

// A staged number's body, sign aside: its size (0 when it is too long for the
// stage) and how many integer digits it begins with.
struct StagedBody {
  std::size_t size = 0;
  std::size_t integer_digits = 0;
};

// Lays out a rounded real over the kStageRoom characters at `text`.
StagedBody stage_real(char* text, const RoundedReal& real, bool point, bool upper) noexcept {
  COLLET_RULE(real.fraction >= 0 && real.fraction <= kMaxFieldWidth);
  const std::size_t decimals = point + static_cast<std::size_t>(real.fraction);
  const int exponent = real.kept.exponent;
  if (real.style == RealStyle::fixed) {
    const std::size_t integer_size = exponent >= 0 ? static_cast<std::size_t>(exponent) + 1 : 1;
    const std::size_t body = integer_size + decimals;
    if (body > kStageSize || -exponent >= static_cast<int>(kStageSize)) return {};
    lay_out_fixed(text, digit_text(real.kept.significand), exponent);
    return {body, integer_size};
  }
  const std::size_t mantissa = 1 + decimals;
  if (mantissa > kStageSize) return {};
  const ExponentText exponent_chars = exponent_text(exponent, upper);
  lay_out_exponent(text, digit_text(real.kept.significand), mantissa, exponent_chars);
  return {mantissa + exponent_chars.size, 1};
}

// Lays out a rounded real in its field.
void put_real_digits(Sink& sink, const Conversion& conv, char sign, const RoundedReal& real,
                     bool upper, DigitRange* range) noexcept {
  const bool point = real.fraction > 0 || conv.alternate;
  std::array<char, kStageRoom> stage;
  const StagedBody body = stage_real(stage.data(), real, point, upper);
  if (body.size == 0) {
    const DigitText digits = digit_text(real.kept.significand);
    if (real.style == RealStyle::fixed) {
      return put_long_fixed(sink, conv, sign, digits, real.kept.exponent, real.fraction, point,
                            range);
    }
    return put_long_exponent(sink, conv, sign, digits, exponent_text(real.kept.exponent, upper),
                             real.fraction, point, range);
  }
  const std::size_t length = (sign != '\0') + body.size;
  char* out = open_number(sink, conv, sign, conv.zero_pad, length, body.integer_digits, range);
  if (out != nullptr) copy_staged(out, stage.data(), body.size);
}

bool is_upper(char letter) noexcept {
  return letter == 'E' || letter == 'F' || letter == 'G';
}

// nan and inf, in their field.
[[gnu::noinline]] void put_not_finite(Sink& sink, const Conversion& conv, double value) noexcept {
  const bool upper = is_upper(conv.letter);
  if (std::isnan(value)) {
    put_padded(sink, conv, upper ? "NAN" : "nan");
    return;
  }
  const char sign = sign_of(conv, std::signbit(value));
  char text[4] = {sign};
  const std::size_t start = sign != '\0' ? 1 : 0;
  std::copy_n(upper ? "INF" : "inf", 3, text + start);
  put_padded(sink, conv, std::string_view(text, start + 3));
}

void put_real(Sink& sink, const Conversion& conv, double value, DigitRange* range) noexcept {
  if (!std::isfinite(value)) return put_not_finite(sink, conv, value);
  const char sign = sign_of(conv, is_written_negative(value));
  put_real_digits(sink, conv, sign, round_for(conv, std::fabs(value)), is_upper(conv.letter),
                  range);
}

// A real conversion with none of a field's options, no flags and no width, as the
// kit's own conversions and most formats are.
bool is_plain_real(const Conversion& conv) noexcept {
  return is_real_letter(conv.letter) && conv.width == 0 && !conv.left && !conv.plus &&
         !conv.space && !conv.alternate && !conv.zero_pad;
}

// The text of a plain real conversion of a finite value short enough for the
// stage, made straight in the buffer: no field to lay out and no pieces to count.
// What the layout writes past the text's terminator is no part of the text. False,
// with nothing in `result`, for any other value, which the general way writes. The
// result is written in place, field by field: a copy of a returned one would move
// it in 16-byte halves that must first wait for the fields to reach memory.
bool format_plain_real(std::span<char> out, const Conversion& conv, double value,
                       FormatResult& result) noexcept {
  COLLET_RULE(is_plain_real(conv) && !out.empty());
  if (!std::isfinite(value)) return false;
  const RoundedReal real = round_for(conv, std::fabs(value));
  const std::size_t sign_size = is_written_negative(value);
  const bool in_place = out.size() >= sign_size + kStageRoom;
  std::array<char, kStageRoom> stage;
  char* const text = in_place ? out.data() + sign_size : stage.data();
  const StagedBody body = stage_real(text, real, real.fraction > 0, is_upper(conv.letter));
  if (body.size == 0) return false;
  const std::size_t size = sign_size + body.size;
  if (size >= out.size()) {
    out[0] = '\0';
    result = {.error = FormatError::too_long};
    return true;
  }
  if (!in_place) copy_staged(out.data() + sign_size, stage.data(), body.size);
  if (sign_size != 0) out[0] = '-';
  out[size] = '\0';
  result.size = size;
  result.error = FormatError::none;
  result.int_digits_begin = sign_size;
  result.int_digits_end = sign_size + body.integer_digits;
  return true;
}

// The shape of most formats, "%e", "%.4f", "%.10lf": '%', a precision of up to two
// digits, an 'l' or 'L', a real letter, and nothing after it. Read without the
// general reading, which reads it the same; nothing for any other format.
std::optional<Conversion> read_plain_real(std::string_view fmt) noexcept {
  if (fmt.size() < 2 || fmt[0] != '%' || !is_real_letter(fmt.back())) return std::nullopt;
  Conversion conv{.letter = fmt.back()};
  std::string_view between = fmt.substr(1, fmt.size() - 2);
  if (!between.empty() && (between.back() == 'l' || between.back() == 'L')) {
    conv.size = between.back();
    between.remove_suffix(1);
  }
  if (between.empty()) return conv;
  if (between[0] != '.' || between.size() > 3) return std::nullopt;
  conv.precision = 0;
  for (const char c : between.substr(1)) {
    if (!is_digit(c)) return std::nullopt;
    conv.precision = conv.precision * 10 + (c - '0');
  }
  return conv;
}

FormatResult refuse(std::span<char> out, FormatError error) noexcept {
  out[0] = '\0';
  return {.size = 0, .error = error};
}

// One text in the making: the sink, the arguments still to take, and where the
// first number's integer digits stand.
struct Formatting {
  Formatting(std::span<char> out, std::span<const Arg> arguments) noexcept
      : sink(out), args(arguments) {}

  Sink sink;
  std::span<const Arg> args;
  bool numeric_seen = false;
  DigitRange range;
};

// Writes the value of a conversion that takes it; `range`, when given, receives
// where a number's integer digits stand.
void put_value(Sink& sink, const Conversion& conv, const Arg& arg, DigitRange* range) noexcept {
  switch (conv.letter) {
    case 'c':
      put_padded(sink, conv, std::string_view(&arg.char_value, 1));
      return;
    case 's': {
      std::string_view text = arg.text_value;
      if (conv.precision >= 0) text = text.substr(0, static_cast<std::size_t>(conv.precision));
      put_padded(sink, conv, text);
      return;
    }
    case 'd':
    case 'i':
    case 'u':
      put_integer(sink, conv, arg, range);
      return;
    default:
      put_real(sink, conv, arg.real_value, range);
      return;
  }
}

FormatError put_conversion(Formatting& f, const Conversion& conv) noexcept {
  if (f.args.empty()) return FormatError::missing_arg;
  const Arg& arg = f.args.front();
  f.args = f.args.subspan(1);
  if (!takes(conv, arg.kind)) return FormatError::arg_mismatch;

  DigitRange* wanted_range = nullptr;
  if (is_numeric(conv.letter) && !f.numeric_seen) {
    f.numeric_seen = true;
    wanted_range = &f.range;
  }
  put_value(f.sink, conv, arg, wanted_range);
  return FormatError::none;
}

// The literal text and the conversions of a format text, in order.
FormatError put_format(Formatting& f, std::string_view fmt) noexcept {
  for (std::size_t pos = 0; pos < fmt.size();) {
    // A format's literal runs are short: searched in place, not by a call.
    std::size_t percent = pos;
    while (percent < fmt.size() && fmt[percent] != '%')
      ++percent;
    if (percent > pos) f.sink.put(fmt.substr(pos, percent - pos));
    if (percent == fmt.size()) break;
    pos = percent + 1;

    Conversion conv;
    if (!parse_conversion(fmt, pos, conv)) return FormatError::bad_format;
    if (conv.letter == '%') {
      f.sink.put("%");
      continue;
    }
    if (const FormatError error = put_conversion(f, conv); error != FormatError::none) return error;
  }
  return FormatError::none;
}

FormatResult finish(std::span<char> out, Sink& sink, const DigitRange& range,
                    FormatError error) noexcept {
  if (error != FormatError::none) return refuse(out, error);
  if (sink.overflowed()) return refuse(out, FormatError::too_long);
  sink.terminate();
  return {.size = sink.size(),
          .error = FormatError::none,
          .int_digits_begin = range.begin,
          .int_digits_end = range.end};
}

FormatResult finish(std::span<char> out, Formatting& f, FormatError error) noexcept {
  return finish(out, f.sink, f.range, error);
}

// A text of one served conversion and nothing else, the commonest shape: no
// literal text to look through and no list of arguments to take from.
[[gnu::flatten]] FormatResult format_one(std::span<char> out, const Conversion& conv,
                                         const Arg& arg) noexcept {
  if (!takes(conv, arg.kind)) return refuse(out, FormatError::arg_mismatch);
  if (is_plain_real(conv)) {
    FormatResult result;
    if (format_plain_real(out, conv, arg.real_value, result)) return result;
  }
  Sink sink(out);
  DigitRange range;
  put_value(sink, conv, arg, is_numeric(conv.letter) ? &range : nullptr);
  return finish(out, sink, range, FormatError::none);
}

[[gnu::noinline]] FormatResult format_general(std::span<char> out, std::string_view fmt,
                                              std::span<const Arg> args) noexcept {
  if (fmt.size() > 1 && fmt[0] == '%' && !args.empty()) {
    // A format that is one conversion alone; any other goes the general way, which
    // also tells what is wrong with a conversion that is not served.
    std::size_t end = 1;
    Conversion conv;
    if (parse_conversion(fmt, end, conv) && end == fmt.size() && conv.letter != '%') {
      return format_one(out, conv, args.front());
    }
  }
  Formatting f(out, args);
  return finish(out, f, put_format(f, fmt));
}

}  // namespace

[[gnu::flatten]] FormatResult format_to(std::span<char> out, std::string_view fmt,
                                        std::span<const Arg> args) noexcept {
  if (out.empty()) return {.size = 0, .error = FormatError::too_long};
  const std::optional<Conversion> plain =
      !args.empty() && args.front().kind == ArgKind::real ? read_plain_real(fmt) : std::nullopt;
  if (plain) {
    FormatResult result;
    if (format_plain_real(out, *plain, args.front().real_value, result)) return result;
  }
  return format_general(out, fmt, args);
}

FormatResult format_to(std::span<char> out, const Conversion& conv, const Arg& arg,
                       std::string_view rest) noexcept {
  if (out.empty()) return {.size = 0, .error = FormatError::too_long};
  if (!is_served(conv)) return refuse(out, FormatError::bad_format);
  if (rest.empty()) return format_one(out, conv, arg);
  Formatting f(out, std::span(&arg, 1));
  FormatError error = put_conversion(f, conv);
  if (error == FormatError::none) error = put_format(f, rest);
  return finish(out, f, error);
}

FormatResult join_texts(std::span<char> out,
                        std::initializer_list<std::string_view> pieces) noexcept {
  if (out.empty()) return {.size = 0, .error = FormatError::too_long};
  Formatting f(out, {});
  for (const std::string_view piece : pieces)
    f.sink.put(piece);
  return finish(out, f, FormatError::none);
}

std::optional<Conversion> read_conversion(std::string_view spec, std::size_t& end) noexcept {
  std::size_t pos = 0;
  Conversion conv;
  if (!parse_conversion(spec, pos, conv) || conv.letter == '%') return std::nullopt;
  end = pos;
  return conv;
}

std::optional<Conversion> first_conversion(std::string_view fmt) noexcept {
  for (std::size_t percent = fmt.find('%'); percent != std::string_view::npos;
       percent = fmt.find('%', percent)) {
    std::size_t pos = percent + 1;
    Conversion conv;
    if (!parse_conversion(fmt, pos, conv)) return std::nullopt;
    if (conv.letter != '%') return conv;
    percent = pos;
  }
  return std::nullopt;
}

bool spells_conversion(std::string_view spec) noexcept {
  Conversion flags;
  std::size_t at = 0;
  const auto skip_digits = [&] {
    while (at < spec.size() && is_digit(spec[at]))
      ++at;
  };
  while (at < spec.size() && set_flag(flags, spec[at]))
    ++at;
  skip_digits();
  if (at < spec.size() && spec[at] == '.') {
    ++at;
    skip_digits();
  }
  if (at < spec.size() && (spec[at] == 'h' || spec[at] == 'l' || spec[at] == 'L')) ++at;
  if (at == spec.size()) return false;
  const char letter = spec[at];
  return letter == 'd' || letter == 'i' || letter == 'u' || letter == 'c' || letter == 's' ||
         is_real_letter(letter);
}

bool first_conversion_takes(std::string_view fmt, ArgKind kind) noexcept {
  const std::optional<Conversion> conv = first_conversion(fmt);
  return conv && takes(*conv, kind);
}

}  // namespace numtext
