// SPDX-License-Identifier: MIT
// Real replies: a number, a fraction or a length in another unit, rounded once to the
// target's type; by one multiplication or division where its parts are exact in the
// type, by the exact reader or exact scaling otherwise.
#include "numtext/scan_parts.h"

#include "numtext/decimal_digits.h"
#include "numtext/exact_ratio.h"
#include "numtext/read_real.h"

#include <concepts>
#include <limits>

namespace numtext::scanning {

namespace {

// Where a number text's mantissa and exponent stand.
struct NumberParts {
  std::string_view integer;   // digits before the point, leading zeros skipped
  std::string_view decimals;  // digits after it
  std::int64_t exponent = 0;  // held at ±kFar
};

NumberParts number_parts(std::string_view number) {
  const std::size_t exponent_at = std::min(number.find_first_of("eE"), number.size());
  std::string_view mantissa = number.substr(0, exponent_at);
  mantissa.remove_prefix(std::min(mantissa.find_first_not_of('0'), mantissa.size()));
  NumberParts parts;
  parts.integer = leading_digits(mantissa);
  if (parts.integer.size() < mantissa.size())
    parts.decimals = mantissa.substr(parts.integer.size() + 1);
  if (exponent_at < number.size())
    parts.exponent = far_limited_exponent(number.substr(exponent_at + 1));
  return parts;
}

// The decade of a number: d when it lies in [10^(d-1), 10^d); nothing for zero.
std::optional<std::int64_t> decade(const NumberParts& parts) {
  const auto far_limited = [](std::size_t n) {
    return static_cast<std::int64_t>(std::min<std::uint64_t>(n, kFar));
  };
  if (!parts.integer.empty()) return far_limited(parts.integer.size()) + parts.exponent;
  const std::size_t zeros = parts.decimals.find_first_not_of('0');
  if (zeros == parts.decimals.npos) return std::nullopt;
  return -far_limited(zeros) + parts.exponent;
}

// The largest finite value as the display writes it: its first rounding, half up at
// the 16th significant digit, 1.797693134862316e308 for a double. That text reads
// back as the largest value, although it lies beyond it.
struct LargestShown {
  DigitText digits;
  std::int64_t decade;
};

template <std::floating_point Real>
LargestShown largest_shown() {
  const Significant shown =
      round_to_significant(static_cast<double>(std::numeric_limits<Real>::max()));
  return {digit_text(shown.significand), shown.exponent + 1};
}

// Whether a number too large for the target is at most `largest`.
bool within(std::string_view number, const LargestShown& largest) {
  const NumberParts parts = number_parts(number);
  const std::optional<std::int64_t> number_decade = decade(parts);
  if (number_decade != largest.decade) return number_decade < largest.decade;
  // Same decade: the significant digits decide, the shorter run padded with zeros.
  std::string_view digits = parts.integer;
  std::string_view more = parts.decimals;
  if (digits.empty()) {
    digits = more.substr(std::min(more.find_first_not_of('0'), more.size()));
    more = {};
  }
  std::size_t i = 0;
  const auto next = [&]() {
    const std::size_t k = i++;
    if (k < digits.size()) return digits[k];
    if (k - digits.size() < more.size()) return more[k - digits.size()];
    return '0';
  };
  const std::size_t length = std::max(digits.size() + more.size(), largest.digits.size());
  for (std::size_t k = 0; k < length; ++k) {
    const char mine = next();
    const char theirs = k < largest.digits.size() ? largest.digits[k] : '0';
    if (mine != theirs) return mine < theirs;
  }
  return true;
}

// The value of the longest decimal number (or "inf", "infinity", "nan" in any
// case) at the front of `text`, rounded once to Real by the one reader of reals.
// Nothing when the text starts with no number or the number is beyond the largest
// finite value as the display writes it; zero when it is below the smallest.
template <std::floating_point Real>
std::optional<Real> parse_real(std::string_view text) {
  Real value{};
  const RealRead read = read_real(text, value);
  if (read.length == 0) return std::nullopt;
  if (!read.overflow) return value;
  if (within(text.substr(0, read.length), largest_shown<Real>())) {
    return std::numeric_limits<Real>::max();
  }
  return std::nullopt;
}

// ---- The short way: one rounding where the parts are small

// The most significant digits of a short decimal: every 19-digit integer is below 2^64.
constexpr std::size_t kMostShortDigits = 19;

// A decimal number whose significant digits fit one 64-bit integer: the common reply.
struct ShortDecimal {
  std::uint64_t digits = 0;
  std::int64_t exponent = 0;  // the value is digits × 10^exponent; held at ±kFar
};

// The digits of a number in one of the kit's shapes as one integer, its commas
// dropped; nothing when it has more than 19 significant digits.
std::optional<ShortDecimal> short_decimal(const NumberShape& shape) {
  ShortDecimal number;
  std::size_t significant = 0;  // digits taken since the first that is not 0
  const auto take = [&](std::string_view part) {
    for (const char c : part) {
      if (c == ',') continue;
      significant += (significant > 0 || c != '0') ? 1 : 0;
      if (significant > kMostShortDigits) return false;
      number.digits = number.digits * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return true;
  };
  // The digits the shape gathered, where so few that they are surely exact.
  if (shape.digits.gathered &&
      shape.integer_digits.size() + shape.decimals.size() <= kMostShortDigits) {
    number.digits = shape.digits.value;
  } else if (!take(shape.integer_digits) || !take(shape.decimals)) {
    return std::nullopt;
  }
  number.exponent = -static_cast<std::int64_t>(std::min<std::size_t>(shape.decimals.size(), kFar));
  if (!shape.exponent.empty()) number.exponent += far_limited_exponent(shape.exponent);
  return number;
}

// The product of two parts of a ratio, where it fits 64 bits: a product beyond that
// is beyond every integer exact in a Real, so one division cannot give the ratio.
inline std::optional<std::uint64_t> part_product(std::uint64_t a, std::uint64_t b) {
  std::uint64_t product = 0;
  if (__builtin_mul_overflow(a, b, &product)) return std::nullopt;
  return product;
}

// A short decimal converted by an exact unit factor, as the one ratio
// digits × numerator × 10^exponent / denominator (or with 10^-exponent below the
// line), by one division when both parts are exact in Real.
template <std::floating_point Real>
std::optional<Real> converted_once(ShortDecimal number, UnitFactor factor) {
  constexpr auto kLargestPower = static_cast<std::int64_t>(kPowersOfTenBelow2To64.size() - 1);
  if (number.exponent > kLargestPower || number.exponent < -kLargestPower) return std::nullopt;
  const std::uint64_t power = kPowersOfTenBelow2To64[static_cast<std::size_t>(
      number.exponent < 0 ? -number.exponent : number.exponent)];
  std::optional<std::uint64_t> numerator = part_product(number.digits, factor.numerator);
  std::optional<std::uint64_t> denominator = factor.denominator;
  if (!numerator) return std::nullopt;
  if (number.exponent < 0) {
    denominator = part_product(*denominator, power);
  } else {
    numerator = part_product(*numerator, power);
  }
  if (!numerator || !denominator) return std::nullopt;
  return divided_once<Real>(*numerator, *denominator);
}

// A fraction converted by an exact unit factor, by one division when both parts of
// the ratio are exact in Real.
template <std::floating_point Real>
std::optional<Real> converted_once(const Fraction& fraction, UnitFactor factor) {
  const std::optional<std::uint64_t> numerator = part_product(fraction.numerator, factor.numerator);
  if (!numerator) return std::nullopt;
  return divided_once<Real>(*numerator, std::uint64_t{fraction.denominator} * factor.denominator);
}

template <std::floating_point Real>
int store_real(std::optional<Real> value, bool negative, void* address) {
  if (!value) return kScanNoMatch;
  *static_cast<Real*>(address) = negative ? -*value : *value;
  return kScanStored;
}

// A real reply's number from its first character on, its sign read: where it stands
// in the reply, where its value goes, and the question's unit, if a length.
struct RealNumber {
  std::string_view text;
  std::size_t at = 0;
  bool negative = false;
  void* address = nullptr;
  std::optional<std::uint32_t> question;

  // The unit after the number's first `size` characters, as the question reads it.
  UnitReading unit_after_number(std::size_t size) const {
    return question ? unit_after(text.substr(size), *question) : UnitReading{};
  }
};

Scanned failed(Scanned scanned, Unread why) {
  scanned.unread = why;
  return scanned;
}

// A fraction or a mixed number ("3/16", "1 1/2", "3/16 in"); the sign belongs to the
// whole value: "-1 1/2" is -1.5.
template <std::floating_point Real>
Scanned scan_fraction(const RealNumber& real, const Fraction& fraction, Scanned scanned) {
  scanned.end = real.at + fraction.size;
  scanned.as_fraction = true;
  if (!fraction.has_value) {
    return failed(scanned, fraction.zero_divisor ? Unread::zero_divisor : Unread::out_of_range);
  }
  if (fraction.improper || fraction.signed_part) {
    // Used where nobody can be asked again as its start reads: the integer part.
    scanned.result = store_real(parse_real<Real>(real.text.substr(0, fraction.integer_part_size)),
                                real.negative, real.address);
    return failed(scanned, fraction.improper ? Unread::improper_fraction : Unread::signed_fraction);
  }
  const UnitReading unit = real.unit_after_number(fraction.size);
  scanned.unit = unit.lookup;  // for the read-whole judgement, which need not look again
  if (unit.no_value) return scanned;
  if (!unit.conversion) {
    scanned.result =
        store_real(std::optional(nearest_ratio<Real>(fraction.numerator, fraction.denominator)),
                   real.negative, real.address);
    return scanned;
  }
  if (const std::optional<Real> once = converted_once<Real>(fraction, *unit.conversion)) {
    scanned.result = store_real(once, real.negative, real.address);
    return scanned;
  }
  DecimalText number;
  take_digits(fraction, number);
  scale(number, unit.conversion->numerator,
        std::uint64_t{unit.conversion->denominator} * fraction.denominator);
  scanned.result =
      store_real(parse_real<Real>(text_with_exponent(number)), real.negative, real.address);
  return scanned;
}

// A decimal number, as plain digits or with digit groups, a decimal comma or an
// exponent, converted from its unit; or "inf" and "nan".
template <std::floating_point Real>
Scanned scan_decimal(const RealNumber& real, Scanned scanned) {
  const std::string_view text = real.text;
  const NumberShape shape = number_shape(text);
  if (shape.no_value || shape.two_exponents) return failed(scanned, Unread::not_a_number);
  note_shape(shape, real.at, scanned);
  // "1,234/2", "0,5 / 2": a fraction is written with plain integers, and the
  // number before the slash alone would drop the divisor.
  if (!shape.plain() && starts_with_slash(skip_blanks(text.substr(shape.size)))) {
    return failed(scanned, Unread::not_a_number);
  }
  if (!shape.found) {  // "inf", "nan", or no number
    Real probe;
    scanned.end = real.at + read_real(text, probe).length;
    if (scanned.end == real.at) return failed(scanned, Unread::not_a_number);
  }
  const UnitReading unit = shape.found ? real.unit_after_number(shape.size) : UnitReading{};
  scanned.unit = unit.lookup;
  if (unit.no_value) return scanned;
  if (shape.found) {
    if (const std::optional<ShortDecimal> short_number = short_decimal(shape)) {
      const std::optional<Real> once =
          unit.conversion ? converted_once<Real>(*short_number, *unit.conversion)
                          : scaled_once<Real>(short_number->digits, short_number->exponent);
      if (once) {
        scanned.result = store_real(once, real.negative, real.address);
        return scanned;
      }
    }
  }
  if (!shape.found || (shape.plain() && !unit.conversion)) {
    scanned.result = store_real(parse_real<Real>(text), real.negative, real.address);
    return scanned;
  }
  DecimalText number;
  if (!take_digits(shape, number)) return failed(scanned, Unread::too_long);
  if (unit.conversion) scale(number, unit.conversion->numerator, unit.conversion->denominator);
  scanned.result =
      store_real(parse_real<Real>(text_with_exponent(number)), real.negative, real.address);
  return scanned;
}

}  // namespace

template <std::floating_point Real>
Scanned scan_real(std::string_view reply, void* address, std::optional<std::uint32_t> question) {
  const NumberStart start = number_start(reply);
  const RealNumber real{.text = start.text,
                        .at = reply.size() - start.text.size(),
                        .negative = start.negative,
                        .address = address,
                        .question = question};
  Scanned scanned;
  scanned.begin = start.sign_at;
  if (real.at == reply.size() && start.sign_at == reply.size()) {
    scanned.result = kScanEndOfText;
    return scanned;
  }
  // The parser takes a minus sign of its own; a second sign is no number.
  if (real.text.empty() || real.text.front() == '+' || real.text.front() == '-') {
    return failed(scanned, Unread::not_a_number);
  }
  if (const std::optional<Fraction> fraction = read_fraction(real.text)) {
    return scan_fraction<Real>(real, *fraction, scanned);
  }
  return scan_decimal<Real>(real, scanned);
}

template Scanned scan_real<float>(std::string_view, void*, std::optional<std::uint32_t>);
template Scanned scan_real<double>(std::string_view, void*, std::optional<std::uint32_t>);

// ---- The direct way: the commonest replies in one pass

namespace {

// A count of a fraction the direct way takes: at most nine digits, so below 2^32
// (more, and the full reading decides whether it is in range).
constexpr std::size_t kMostCountDigits = 9;

// The number at the front of a reply, after its sign: a short decimal, or a fraction
// as the exact ratio numerator / denominator. `found` is false for any other shape.
struct CommonNumber {
  bool found = false;
  bool as_fraction = false;
  ShortDecimal decimal;
  std::uint64_t numerator = 0;
  std::uint32_t denominator = 0;
  std::string_view after;  // what follows the number
};

// A count of a fraction at the front of `text`, taken off it: one to nine digits.
std::optional<std::uint32_t> take_short_count(std::string_view& text) {
  GatheredDigits count;
  const std::size_t size = gathered_digits(text, count).size();
  if (size == 0 || size > kMostCountDigits) return std::nullopt;
  text.remove_prefix(size);
  return static_cast<std::uint32_t>(count.value);
}

// "/D" right after a numerator at the front of `number.after`, and the fraction it
// makes with `integer_part`; a zero denominator, or a mixed number whose fraction is
// not below 1, is left to the full reading.
bool take_common_fraction(std::uint32_t integer_part, std::uint32_t numerator, bool mixed,
                          CommonNumber& number) {
  if (!number.after.starts_with('/')) return false;
  number.after.remove_prefix(1);
  const std::optional<std::uint32_t> denominator = take_short_count(number.after);
  if (!denominator || *denominator == 0 || (mixed && numerator >= *denominator)) return false;
  number.as_fraction = true;
  number.numerator = std::uint64_t{integer_part} * *denominator + numerator;
  number.denominator = *denominator;
  return true;
}

// A fraction after its first count `count`, which stands before `number.after`.
void take_fraction_after(std::uint32_t count, CommonNumber& number) {
  if (number.after.starts_with('/')) {
    number.found = take_common_fraction(0, count, false, number);
    return;
  }
  // "1 1/2": digits after the blanks make a mixed number or nothing the direct way reads.
  number.after = skip_blanks(number.after);
  const std::optional<std::uint32_t> numerator = take_short_count(number.after);
  number.found = numerator && take_common_fraction(count, *numerator, true, number);
}

// Whether what follows an integer goes on as a fraction: a slash, or blanks and
// a digit.
bool goes_on_as_fraction(std::string_view after) {
  if (after.starts_with('/')) return true;
  const std::string_view rest = skip_blanks(after);
  return rest.size() < after.size() && !rest.empty() && is_digit(rest.front());
}

CommonNumber common_number(std::string_view text) {
  CommonNumber number;
  GatheredDigits digits;
  const std::size_t integer_digits = gathered_digits(text, digits).size();
  number.after = text.substr(integer_digits);
  std::size_t decimals = 0;
  if (number.after.starts_with('.')) {
    decimals = gathered_digits(number.after.substr(1), digits).size();
    number.after.remove_prefix(1 + decimals);
  } else if (integer_digits > 0 && integer_digits <= kMostCountDigits &&
             goes_on_as_fraction(number.after)) {
    take_fraction_after(static_cast<std::uint32_t>(digits.value), number);
    return number;
  }
  const std::size_t count = integer_digits + decimals;
  number.found = count > 0 && count <= kMostShortDigits;
  number.decimal = {.digits = digits.value, .exponent = -static_cast<std::int64_t>(decimals)};
  return number;
}

// A reply read whole, as the direct way reads it.
Reading common_reading(bool as_fraction, std::string_view unit) {
  return {.result = kScanStored,
          .unread = Unread::none,
          .part = {},
          .comma = 0,
          .as_fraction = as_fraction,
          .unit = unit};
}

// The question's unit as the direct way asks for it: from its text, classified only
// when the reply needs it, or classified once for the question.
struct UnitText {
  std::string_view text;
  // Kept for the full reading when the direct way declines a reply it classified for.
  std::optional<ClassifiedUnit>& kept;

  const ClassifiedUnit& classified() const {
    if (!kept) kept = classified_unit(text);
    return *kept;
  }
  // A question whose unit starts no metric name ("in", "ft") is told without a lookup.
  bool metric() const { return may_be_metric(text) && classified().metric; }
};

struct UnitClassified {
  const ClassifiedUnit& unit;
  const ClassifiedUnit& classified() const { return unit; }
  bool metric() const { return unit.metric; }
};

// The direct way's reply whose number is a fraction or has a unit after it: the
// question's unit decides whether it is read whole, and how it converts.
// `rest` is what follows the number after its blanks, `blank` whether that is white
// space only.
template <std::floating_point Real, class AskedUnit>
bool read_common_fraction_or_unit(const CommonNumber& number, std::string_view rest, bool blank,
                                  bool negative, void* address, const AskedUnit& question,
                                  Reading& reading) {
  std::optional<UnitFactor> conversion;
  std::string_view unit;
  if (!blank) {
    // A length unit and white space, to a length question: anything else is decided
    // by the full reading, to read or refuse. The reply is looked at before the
    // question's unit is classified, so that a reply declined here leaves that to the
    // full reading, which classifies it anyway; a digit group, a decimal comma, an
    // exponent or a spaced slash is told by its first character.
    if (!may_start_a_unit(rest.front())) return false;
    const std::optional<UnitAt> found = unit_alone_at(rest);
    if (!found) return false;
    const UnitMeasure asked = question.classified().measure;
    if (asked == 0) return false;
    unit = rest.substr(0, found->size);
    if (found->measure != asked) conversion = unit_factor(found->measure, asked);
  } else if (question.metric()) {
    // A fraction with no unit is an inch's: not read whole to a metric question.
    return false;
  }

  std::optional<Real> value;
  if (number.as_fraction) {
    const Fraction fraction{
        .has_value = true, .numerator = number.numerator, .denominator = number.denominator};
    value = conversion ? converted_once<Real>(fraction, *conversion)
                       : nearest_ratio<Real>(number.numerator, number.denominator);
  } else {
    value = conversion ? converted_once<Real>(number.decimal, *conversion)
                       : scaled_once<Real>(number.decimal.digits, number.decimal.exponent);
  }
  if (!value) return false;
  store_real(value, negative, address);
  reading = common_reading(number.as_fraction, unit);
  return true;
}

// The direct way, its question's unit asked for as `AskedUnit` gives it.
template <std::floating_point Real, class AskedUnit>
bool read_common_reply_by(std::string_view reply, void* address, const AskedUnit& question,
                          Reading& reading) {
  std::string_view text = skip_space(reply);
  const bool negative = take_sign(text);
  const CommonNumber number = common_number(text);
  if (!number.found) return false;
  const std::string_view rest = skip_blanks(number.after);
  const bool blank = skip_space(rest).empty();
  if (number.as_fraction || !blank) {
    return read_common_fraction_or_unit<Real, AskedUnit>(number, rest, blank, negative, address,
                                                         question, reading);
  }
  // A plain decimal and white space: read whole, whatever the question's unit.
  const std::optional<Real> value =
      scaled_once<Real>(number.decimal.digits, number.decimal.exponent);
  if (!value) return false;
  store_real(value, negative, address);
  reading = common_reading(false, {});
  return true;
}

}  // namespace

template <std::floating_point Real>
bool read_common_reply(std::string_view reply, void* address, std::string_view question,
                       Reading& reading, std::optional<ClassifiedUnit>& classified) {
  return read_common_reply_by<Real>(reply, address, UnitText{question, classified}, reading);
}

template <std::floating_point Real>
bool read_common_reply(std::string_view reply, void* address, const ClassifiedUnit& question,
                       Reading& reading) {
  return read_common_reply_by<Real>(reply, address, UnitClassified{question}, reading);
}

template bool read_common_reply<float>(std::string_view, void*, std::string_view, Reading&,
                                       std::optional<ClassifiedUnit>&);
template bool read_common_reply<double>(std::string_view, void*, std::string_view, Reading&,
                                        std::optional<ClassifiedUnit>&);
template bool read_common_reply<float>(std::string_view, void*, const ClassifiedUnit&, Reading&);
template bool read_common_reply<double>(std::string_view, void*, const ClassifiedUnit&, Reading&);

}  // namespace numtext::scanning
