// SPDX-License-Identifier: MIT
// The formatter's reals (e E f F g G): the shop's two roundings for a conversion,
// and the layout of the rounded digits in the fixed and exponent styles, staged in
// whole words for the common lengths and written run by run past them.
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "numtext/decimal_digits.h"
#include "numtext/format_parts.h"

namespace numtext::detail {
namespace {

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
  const std::size_t length = static_cast<std::size_t>(sign != '\0') + 1 +
                             static_cast<std::size_t>(point) + static_cast<std::size_t>(fraction) +
                             exponent.size;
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
// roundings, the style they are laid out in (fixed or exponent: the general style
// has chosen one), and the count of decimals.
struct RoundedReal {
  Significant kept;
  RealStyle style;
  int fraction;
};

RoundedReal round_for(const Conversion& conv, double magnitude) noexcept {
  const int precision = conv.precision < 0 ? 6 : conv.precision;
  const RealStyle style = conv.meaning.style;
  const Significant first = round_to_significant(magnitude);
  const int kept_count = kept_digit_count(style, precision, first.exponent);
  const Significant kept = round_half_away(first, kept_count);
  if (style != RealStyle::general) return {kept, style, precision};

  // %g: the style follows the exponent of the value rounded to P digits; both
  // styles then show those same P digits, so no second rounding is needed.
  const int exponent = kept.exponent;
  const bool fixed = kept_count > exponent && exponent >= -4;
  int fraction = fixed ? kept_count - 1 - exponent : kept_count - 1;
  if (!conv.alternate) {
    const int needed = std::min(digits_to_last_nonzero(kept.significand), kept_count) - 1;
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
// A conversion's capitals are read only where an exponent is written: a fixed text
// needs none.
StagedBody stage_real(char* text, const RoundedReal& real, bool point,
                      const Conversion& conv) noexcept {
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
  const ExponentText exponent_chars = exponent_text(exponent, conv.meaning.upper);
  lay_out_exponent(text, digit_text(real.kept.significand), mantissa, exponent_chars);
  return {mantissa + exponent_chars.size, 1};
}

// Lays out a rounded real in its field.
void put_real_digits(Sink& sink, const Conversion& conv, char sign, const RoundedReal& real,
                     DigitRange* range) noexcept {
  const bool point = real.fraction > 0 || conv.alternate;
  if (range != nullptr) range->exponent_style = real.style == RealStyle::exponent;
  std::array<char, kStageRoom> stage;
  const StagedBody body = stage_real(stage.data(), real, point, conv);
  if (body.size == 0) {
    const DigitText digits = digit_text(real.kept.significand);
    if (real.style == RealStyle::fixed) {
      return put_long_fixed(sink, conv, sign, digits, real.kept.exponent, real.fraction, point,
                            range);
    }
    return put_long_exponent(sink, conv, sign, digits,
                             exponent_text(real.kept.exponent, conv.meaning.upper), real.fraction,
                             point, range);
  }
  const std::size_t length = (sign != '\0') + body.size;
  char* out = open_number(sink, conv, sign, conv.zero_pad, length, body.integer_digits, range);
  if (out != nullptr) copy_staged(out, stage.data(), body.size);
}

// nan and inf, in their field.
[[gnu::noinline]] void put_not_finite(Sink& sink, const Conversion& conv, double value) noexcept {
  const bool upper = conv.meaning.upper;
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

// A rounded real too long for the stage, run by run, as the field's way writes it.
[[gnu::noinline]] FormatResult format_rounded_in_field(std::span<char> out, const Conversion& conv,
                                                       bool negative,
                                                       const RoundedReal& real) noexcept {
  Sink sink(out);
  DigitRange range;
  put_real_digits(sink, conv, negative ? '-' : '\0', real, &range);
  return terminated_result(out, sink, range, FormatError::none);
}

[[gnu::noinline]] FormatResult format_not_finite(std::span<char> out, const Conversion& conv,
                                                 double value) noexcept {
  Sink sink(out);
  put_not_finite(sink, conv, value);
  return terminated_result(out, sink, {}, FormatError::none);
}

}  // namespace

void put_real(Sink& sink, const Conversion& conv, double value, DigitRange* range) noexcept {
  if (!std::isfinite(value)) return put_not_finite(sink, conv, value);
  const char sign = sign_of(conv, is_written_negative(value));
  put_real_digits(sink, conv, sign, round_for(conv, std::fabs(value)), range);
}

// A finite value is rounded once and laid out straight in the buffer when the
// buffer has the stage's room, else in a local stage that is then copied; what the
// layout writes past the text's terminator is no part of the text. A text too long
// for the stage is written run by run, from the same rounding. The result is
// returned without a copy through a local: a copy of one written field by field
// would move it in 16-byte halves that must first wait for the fields to reach
// memory.
[[gnu::flatten]] FormatResult format_direct_real(std::span<char> out, const Conversion& conv,
                                                 double value) noexcept {
  COLLET_RULE(!out.empty() && is_direct(conv));
  if (!std::isfinite(value)) return format_not_finite(out, conv, value);
  const RoundedReal real = round_for(conv, std::fabs(value));
  const std::size_t sign_size = is_written_negative(value);
  const bool in_place = out.size() >= sign_size + kStageRoom;
  std::array<char, kStageRoom> stage;
  char* const text = in_place ? out.data() + sign_size : stage.data();
  const StagedBody body = stage_real(text, real, real.fraction > 0, conv);
  if (body.size == 0) return format_rounded_in_field(out, conv, sign_size != 0, real);
  const std::size_t size = sign_size + body.size;
  if (size >= out.size()) return refuse(out, FormatError::too_long);
  if (!in_place) copy_staged(out.data() + sign_size, stage.data(), body.size);
  if (sign_size != 0) out[0] = '-';
  out[size] = '\0';
  return {.size = size,
          .error = FormatError::none,
          .int_digits_begin = sign_size,
          .int_digits_end = sign_size + body.integer_digits,
          .exponent_style = real.style == RealStyle::exponent};
}

// The one out-of-line entry of a direct real, for a literal format and a parsed
// conversion alike.
[[gnu::noinline, gnu::flatten]] FormatResult format_real_alone(std::span<char> out,
                                                               const Conversion& conv,
                                                               double value) noexcept {
  if (out.empty()) return {.size = 0, .error = FormatError::too_long};
  return format_direct_real(out, conv, value);
}

}  // namespace numtext::detail
