#include "numtext/scan.h"

#include "numtext/characters.h"
#include "numtext/exact_ratio.h"
#include "numtext/read_real.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <concepts>
#include <limits>
#include <numeric>
#include <optional>
#include <span>
#include <system_error>

namespace numtext {

namespace {

using Kind = ScanTarget::Kind;

// The target kind a scan format's conversion stores into; none for a format the
// scanner does not serve. Plain "%d" and "%u" are 16 bits wide, as "%hd" and "%hu".
std::optional<Kind> conversion_kind(std::string_view scan_fmt) {
  struct ScanFormat {
    std::string_view format;
    Kind kind;
  };
  static constexpr ScanFormat kIntegerAndCharacter[] = {
      {"%c", Kind::character}, {"%hd", Kind::int16}, {"%hu", Kind::uint16}, {"%d", Kind::int16},
      {"%u", Kind::uint16},    {"%ld", Kind::int32}, {"%lu", Kind::uint32},
  };
  for (const ScanFormat& c : kIntegerAndCharacter) {
    if (scan_fmt == c.format) return c.kind;
  }
  if (scan_fmt.size() == 2 && scan_fmt[0] == '%' && is_real_letter(scan_fmt[1])) {
    return Kind::real32;
  }
  if (scan_fmt.size() == 3 && scan_fmt.starts_with("%l") && is_real_letter(scan_fmt[2])) {
    return Kind::real64;
  }
  return std::nullopt;
}

// White space as the C locale has it.
bool is_space(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}
bool is_blank(char c) {
  return c == ' ' || c == '\t';
}
bool is_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string_view skip_space(std::string_view text) {
  while (!text.empty() && is_space(text.front())) {
    text.remove_prefix(1);
  }
  return text;
}

std::string_view skip_blanks(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) {
    text.remove_prefix(1);
  }
  return text;
}

// Removes an optional '+' or '-' from the front of `text`; tells whether it was '-'.
bool take_sign(std::string_view& text) {
  if (text.empty() || (text.front() != '+' && text.front() != '-')) return false;
  const bool negative = text.front() == '-';
  text.remove_prefix(1);
  return negative;
}

std::string_view leading_digits(std::string_view text) {
  const auto end = std::find_if_not(text.begin(), text.end(), is_digit);
  return text.substr(0, static_cast<std::size_t>(end - text.begin()));
}

// An exponent or a count far beyond any number a reply can hold in range; sums and
// differences of such values stay exact in 64 bits.
constexpr std::int64_t kFar = std::int64_t{1} << 60;

// A signed decimal exponent text ("-6", "+3", "12") as a number, held at ±kFar
// when it is larger than that.
std::int64_t far_limited_exponent(std::string_view text) {
  const bool negative = take_sign(text);
  std::int64_t exponent = 0;
  for (const char c : text) {
    exponent = exponent > kFar / 10 ? kFar : std::min(exponent * 10 + (c - '0'), kFar);
  }
  return negative ? -exponent : exponent;
}

// ---- The shape of a number

// What the front of a reply (after its sign) holds as a number, before it is read
// as one: where its parts stand, and which of the kit's shapes it has.
struct NumberShape {
  bool found = false;          // digits, with an optional point or decimal comma and exponent
  bool no_value = false;       // commas that could mean numbers of different size
  bool two_exponents = false;  // "1e3 E3": a thousand, or a million? No value for a real
  std::string_view whole;      // the integer digits; with their commas when grouped
  std::string_view fraction;   // the digits after the point or the decimal comma
  std::string_view exponent;   // the exponent's sign and digits; empty for none
  bool grouped = false;
  bool decimal_comma = false;
  bool engineering = false;  // the exponent stands after blanks, as " E3"
  std::size_t size = 0;      // the characters of the reply the number takes

  // A number the C library's reading takes as it stands.
  bool plain() const { return !grouped && !decimal_comma && !engineering; }
};

// The commas after the integer digits `whole`, at the front of `text`, which holds a
// comma and then a digit or a second comma right after them. A grouping is a first
// group of 1 to 3 digits that does not start with 0 and then groups of exactly three
// digits, each after one comma, with no comma after the last; a decimal comma is one
// comma that does not make a grouping, with no point after its digits. Any other
// run of commas is no value.
void read_commas(std::string_view text, NumberShape& shape) {
  std::size_t at = shape.whole.size();
  std::size_t groups = 0;
  bool groups_of_three = true;
  std::string_view last_group;
  while (at < text.size() && text[at] == ',') {
    last_group = leading_digits(text.substr(at + 1));
    groups_of_three = groups_of_three && last_group.size() == 3;
    ++groups;
    at += 1 + last_group.size();
  }
  const bool grouping = shape.whole.size() <= 3 && shape.whole.front() != '0' && groups_of_three;
  if (grouping) {
    shape.grouped = true;
    shape.whole = text.substr(0, at);
  } else if (groups == 1 && (at == text.size() || text[at] != '.')) {
    shape.decimal_comma = true;
    shape.fraction = last_group;
  } else {
    shape.no_value = true;
  }
  shape.size = at;
}

// The length of "e", an optional sign and at least one digit at the front of `text`;
// 0 when it does not start so.
std::size_t exponent_size(std::string_view text) {
  if (text.empty() || (text.front() != 'e' && text.front() != 'E')) return 0;
  std::string_view rest = text.substr(1);
  take_sign(rest);
  const std::size_t digits = leading_digits(rest).size();
  if (digits == 0) return 0;
  return text.size() - rest.size() + digits;
}

NumberShape number_shape(std::string_view text) {
  NumberShape shape;
  shape.whole = leading_digits(text);
  shape.size = shape.whole.size();
  const auto at = [&](std::size_t i) { return i < text.size() ? text[i] : '\0'; };

  const char after_comma = at(shape.size + 1);
  if (!shape.whole.empty() && at(shape.size) == ',' &&
      (is_digit(after_comma) || after_comma == ',')) {
    read_commas(text, shape);
    if (shape.no_value) return shape;
  }
  if (!shape.decimal_comma && at(shape.size) == '.') {
    shape.fraction = leading_digits(text.substr(shape.size + 1));
    if (shape.whole.empty() && shape.fraction.empty()) return shape;  // "." alone
    shape.size += 1 + shape.fraction.size();
  }
  if (shape.whole.empty() && shape.fraction.empty()) return shape;
  shape.found = true;

  if (const std::size_t compact = exponent_size(text.substr(shape.size))) {
    shape.exponent = text.substr(shape.size + 1, compact - 1);
    shape.size += compact;
  }
  const std::string_view after = text.substr(shape.size);
  const std::string_view blanked = skip_blanks(after);
  const std::size_t blanks = after.size() - blanked.size();
  if (const std::size_t spaced = blanks > 0 ? exponent_size(blanked) : 0) {
    if (!shape.exponent.empty()) {
      shape.two_exponents = true;
      return shape;
    }
    shape.engineering = true;
    shape.exponent = blanked.substr(1, spaced - 1);
    shape.size += blanks + spaced;
  }
  // "1.234,5": a point used to group, or a second decimal sign?
  if (at(shape.size) == ',' && is_digit(at(shape.size + 1))) shape.no_value = true;
  return shape;
}

// ---- Integers

// The signed magnitude as a T, or nothing when T cannot hold it. A minus sign
// before a non-zero magnitude is out of range for an unsigned T.
template <std::integral T>
std::optional<T> in_range(bool negative, std::uint64_t magnitude) {
  using Limits = std::numeric_limits<T>;
  if (!negative || magnitude == 0) {
    if (magnitude > static_cast<std::uint64_t>(Limits::max())) return std::nullopt;
    return static_cast<T>(magnitude);
  }
  if constexpr (Limits::is_signed) {
    // -min as an unsigned magnitude, without negating min itself.
    const std::uint64_t largest_negative = static_cast<std::uint64_t>(Limits::max()) + 1;
    if (magnitude > largest_negative) return std::nullopt;
    return static_cast<T>(-static_cast<std::int64_t>(magnitude));
  }
  return std::nullopt;
}

template <std::integral T>
int store_integer(bool negative, std::uint64_t magnitude, void* address) {
  const std::optional<T> value = in_range<T>(negative, magnitude);
  if (!value) return kScanNoMatch;
  *static_cast<T*>(address) = *value;
  return kScanStored;
}

// The integer digits of a number, its group commas skipped; nothing beyond 64 bits.
std::optional<std::uint64_t> whole_magnitude(std::string_view whole) {
  std::uint64_t magnitude = 0;
  for (const char c : whole) {
    if (c == ',') continue;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
    magnitude = magnitude * 10 + digit;
  }
  return magnitude;
}

int scan_integer(std::string_view text, ScanTarget target) {
  text = skip_space(text);
  if (text.empty()) return kScanEndOfText;
  const bool negative = take_sign(text);
  const NumberShape shape = number_shape(text);
  if (shape.no_value || shape.whole.empty()) return kScanNoMatch;

  // A digit run too long for 64 bits is out of range for every target.
  const std::optional<std::uint64_t> magnitude = whole_magnitude(shape.whole);
  if (!magnitude) return kScanNoMatch;
  switch (target.kind) {
    case Kind::int16:
      return store_integer<std::int16_t>(negative, *magnitude, target.address);
    case Kind::uint16:
      return store_integer<std::uint16_t>(negative, *magnitude, target.address);
    case Kind::int32:
      return store_integer<std::int32_t>(negative, *magnitude, target.address);
    case Kind::uint32:
      return store_integer<std::uint32_t>(negative, *magnitude, target.address);
    default:
      return kScanNoMatch;
  }
}

// ---- Fractions of an inch

// An unsigned decimal integer of a fraction; `fits` is false beyond 32 bits.
struct Count {
  std::uint32_t value = 0;
  bool fits = false;
};

// Takes the digits at the front of `text`; nothing when it does not start with one.
std::optional<Count> take_count(std::string_view& text) {
  const std::string_view digits = leading_digits(text);
  if (digits.empty()) return std::nullopt;
  text.remove_prefix(digits.size());
  Count count;
  count.fits =
      std::from_chars(digits.data(), digits.data() + digits.size(), count.value).ec == std::errc{};
  return count;
}

// Takes "/D" from the front of `text`, with blanks allowed around the slash.
std::optional<Count> take_denominator(std::string_view& text) {
  std::string_view rest = skip_blanks(text);
  if (rest.empty() || rest.front() != '/') return std::nullopt;
  rest = skip_blanks(rest.substr(1));
  const std::optional<Count> denominator = take_count(rest);
  if (denominator) text = rest;
  return denominator;
}

struct Fraction {
  bool has_value = false;  // false for a zero denominator or a part beyond 32 bits
  std::uint64_t numerator = 0;
  std::uint32_t denominator = 0;
  std::size_t size = 0;  // the characters of the reply it takes
};

// A whole number and a fraction as one exact ratio. Each part is below 2^32, so
// whole * denominator + numerator stays below 2^64.
Fraction make_fraction(Count whole, Count numerator, Count denominator) {
  if (!whole.fits || !numerator.fits || !denominator.fits || denominator.value == 0) return {};
  return {true, std::uint64_t{whole.value} * denominator.value + numerator.value,
          denominator.value};
}

// Reads a fraction from the start of an unsigned reply: "N/D", or a whole number
// W and then N/D, separated by blanks ("1 1/2") or by one hyphen, blanks allowed
// around it ("1-1/2", "1 - 1/2"). The fraction ends with the last digit of D.
// Nothing when the reply does not have one of these shapes: a point in W or N
// ("1.5/2") breaks the shape, and such a reply reads as a plain number.
std::optional<Fraction> read_fraction(std::string_view text) {
  const std::size_t size = text.size();
  const auto ending = [size](Fraction fraction, std::string_view rest) {
    fraction.size = size - rest.size();
    return fraction;
  };
  const std::optional<Count> first = take_count(text);
  if (!first) return std::nullopt;
  if (const std::optional<Count> denominator = take_denominator(text)) {
    return ending(make_fraction(Count{0, true}, *first, *denominator), text);
  }

  std::string_view rest = skip_blanks(text);
  bool separated = rest.size() < text.size();
  if (!rest.empty() && rest.front() == '-') {
    rest = skip_blanks(rest.substr(1));
    separated = true;
  }
  if (!separated) return std::nullopt;
  const std::optional<Count> numerator = take_count(rest);
  if (!numerator) return std::nullopt;
  const std::optional<Count> denominator = take_denominator(rest);
  if (!denominator) return std::nullopt;
  return ending(make_fraction(*first, *numerator, *denominator), rest);
}

template <std::floating_point Real>
Real nearest(const Fraction& fraction) {
  if constexpr (std::same_as<Real, float>) {
    return nearest_float(fraction.numerator, fraction.denominator);
  } else {
    return nearest_double(fraction.numerator, fraction.denominator);
  }
}

// ---- Length units

// A length unit's size in tenths of a millimetre: an inch is 25.4 mm exactly.
struct LengthUnit {
  std::string_view name;
  std::uint32_t tenths_of_mm;
};

constexpr LengthUnit kLengthUnits[] = {
    {"in", 254},         {"inch", 254},        {"inches", 254},     {"\"", 254},
    {"mm", 10},          {"millimetre", 10},   {"millimetres", 10}, {"millimeter", 10},
    {"millimeters", 10}, {"cm", 100},          {"centimetre", 100}, {"centimetres", 100},
    {"centimeter", 100}, {"centimeters", 100}, {"m", 10000},        {"metre", 10000},
    {"metres", 10000},   {"meter", 10000},     {"meters", 10000},   {"ft", 3048},
    {"foot", 3048},      {"feet", 3048},       {"'", 3048},
};

std::optional<std::uint32_t> length_unit(std::string_view name) {
  for (const LengthUnit& unit : kLengthUnits) {
    if (std::equal(name.begin(), name.end(), unit.name.begin(), unit.name.end(),
                   [](char a, char b) { return lower(a) == b; })) {
      return unit.tenths_of_mm;
    }
  }
  return std::nullopt;
}

// The exact factor from the unit of a reply to the unit of its question.
struct UnitFactor {
  std::uint32_t numerator = 1;
  std::uint32_t denominator = 1;
};

struct UnitReading {
  bool no_value = false;
  std::optional<UnitFactor> conversion;  // none: the number reads as it stands
};

// What the text after a number says about its unit, for a question in the length
// unit `question` (tenths of a millimetre): a conversion when the text names
// another length unit and holds nothing else, no value when something follows that
// unit, and no conversion for the question's own unit or any other text.
UnitReading unit_after(std::string_view after, std::uint32_t question) {
  const std::string_view rest = skip_blanks(after);
  std::size_t name_size = 0;
  if (!rest.empty() && (rest.front() == '"' || rest.front() == '\'')) {
    name_size = 1;
  } else {
    name_size = static_cast<std::size_t>(std::find_if_not(rest.begin(), rest.end(), is_letter) -
                                         rest.begin());
  }
  const std::optional<std::uint32_t> unit = length_unit(rest.substr(0, name_size));
  if (!unit || *unit == question) return {};

  std::string_view tail = rest.substr(name_size);
  if (name_size > 1 && !tail.empty() && tail.front() == '.') tail.remove_prefix(1);  // "in."
  if (!skip_space(tail).empty()) return {.no_value = true, .conversion = std::nullopt};
  const std::uint32_t common = std::gcd(*unit, question);
  return {.no_value = false, .conversion = UnitFactor{*unit / common, question / common}};
}

// ---- Reals

// Where a number text's mantissa and exponent stand.
struct NumberParts {
  std::string_view integer;   // digits before the point, leading zeros skipped
  std::string_view fraction;  // digits after it
  std::int64_t exponent = 0;  // held at ±kFar
};

NumberParts number_parts(std::string_view number) {
  const std::size_t exponent_at = std::min(number.find_first_of("eE"), number.size());
  std::string_view mantissa = number.substr(0, exponent_at);
  mantissa.remove_prefix(std::min(mantissa.find_first_not_of('0'), mantissa.size()));
  NumberParts parts;
  parts.integer = leading_digits(mantissa);
  if (parts.integer.size() < mantissa.size())
    parts.fraction = mantissa.substr(parts.integer.size() + 1);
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
  const std::size_t zeros = parts.fraction.find_first_not_of('0');
  if (zeros == parts.fraction.npos) return std::nullopt;
  return -far_limited(zeros) + parts.exponent;
}

// The largest finite value as the display writes it: rounded up at its 16th
// significant digit, 1.797693134862316e308 for a double. That text reads back as
// the largest value, although it lies beyond it.
struct LargestShown {
  std::string_view digits;
  std::int64_t decade;
};

template <std::floating_point Real>
constexpr LargestShown kLargestShown =
    std::same_as<Real, float> ? LargestShown{"3402823466385289", 39}
                              : LargestShown{"1797693134862316", 309};

// Whether a number too large for the target is at most `largest`.
bool within(std::string_view number, LargestShown largest) {
  const NumberParts parts = number_parts(number);
  const std::optional<std::int64_t> number_decade = decade(parts);
  if (number_decade != largest.decade) return number_decade < largest.decade;
  // Same decade: the significant digits decide, the shorter run padded with zeros.
  std::string_view digits = parts.integer;
  std::string_view more = parts.fraction;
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
  if (within(text.substr(0, read.length), kLargestShown<Real>)) {
    return std::numeric_limits<Real>::max();
  }
  return std::nullopt;
}

// Significant digits kept when a number is converted: the exact value of every
// double and of every midpoint between two doubles has at most 767, so a number cut
// after more digits than that, with a digit 1 standing for what was cut, rounds as
// the exact value does.
constexpr std::size_t kKeptDigits = 800;
// A number in one of the kit's shapes with more digits than this is no value.
constexpr std::size_t kMostDigits = 768;

// Digits and a decimal exponent: digits × 10^exponent.
struct DecimalText {
  std::array<char, kKeptDigits + 32> text;  // the digits, then "e" and the exponent
  std::size_t digits = 0;
  std::int64_t exponent = 0;
};

// Writes "e" and the exponent after the digits, and returns the whole text.
std::string_view finish(DecimalText& number) {
  char* const begin = number.text.data();
  char* at = begin + number.digits;
  if (number.digits == 0) *at++ = '0';
  *at++ = 'e';
  at = std::to_chars(at, begin + number.text.size(), number.exponent).ptr;
  return {begin, static_cast<std::size_t>(at - begin)};
}

// `number` multiplied by numerator / denominator, cut after kKeptDigits
// significant digits with a digit 1 after them when anything was cut.
void scale(DecimalText& number, std::uint64_t numerator, std::uint64_t denominator) {
  // The product first, in place from the right; it grows by the carry's digits.
  char* const digits = number.text.data();
  std::uint64_t carry = 0;
  for (std::size_t i = number.digits; i-- > 0;) {
    const std::uint64_t v = static_cast<std::uint64_t>(digits[i] - '0') * numerator + carry;
    digits[i] = static_cast<char>('0' + v % 10);
    carry = v / 10;
  }
  char carried[24];
  const std::size_t carried_size =
      carry == 0
          ? 0
          : static_cast<std::size_t>(std::to_chars(carried, carried + 24, carry).ptr - carried);
  std::copy_backward(digits, digits + number.digits, digits + number.digits + carried_size);
  std::copy(carried, carried + carried_size, digits);
  const std::size_t product_size = number.digits + carried_size;

  // Then long division, in place from the left: the quotient digit of a place is
  // written where its dividend digit stood, and places past the product's end
  // divide the remainder's zeros.
  std::uint64_t remainder = 0;
  std::size_t written = 0;
  for (std::size_t i = 0; i < product_size || (remainder != 0 && written < kKeptDigits); ++i) {
    const std::uint64_t digit = i < product_size ? static_cast<std::uint64_t>(digits[i] - '0') : 0;
    remainder = remainder * 10 + digit;
    const std::uint64_t quotient = remainder / denominator;
    remainder %= denominator;
    if (i >= product_size) --number.exponent;
    if (written == 0 && quotient == 0) continue;
    digits[written++] = static_cast<char>('0' + quotient);
  }
  if (remainder != 0) {
    digits[written++] = '1';
    --number.exponent;
  }
  number.digits = written;
}

// The digits of a number in one of the kit's shapes: commas dropped, leading and
// trailing zeros folded into the exponent. Nothing beyond kMostDigits significant
// digits.
bool take_digits(const NumberShape& shape, DecimalText& number) {
  number.exponent = far_limited_exponent(shape.exponent) -
                    static_cast<std::int64_t>(std::min<std::size_t>(shape.fraction.size(), kFar));
  std::size_t zeros = 0;  // zeros after the last other digit, not yet written
  const auto take = [&](std::string_view part) {
    for (const char c : part) {
      if (c == ',' || (c == '0' && number.digits == 0)) continue;
      if (c == '0') {
        ++zeros;
        continue;
      }
      if (number.digits + zeros + 1 > kMostDigits) return false;
      std::fill_n(number.text.data() + number.digits, zeros, '0');
      number.digits += zeros;
      zeros = 0;
      number.text[number.digits++] = c;
    }
    return true;
  };
  if (!take(shape.whole) || !take(shape.fraction)) return false;
  number.exponent += static_cast<std::int64_t>(std::min<std::size_t>(zeros, kFar));
  return true;
}

// A fraction's numerator as the digits of a decimal number.
void take_digits(const Fraction& fraction, DecimalText& number) {
  if (fraction.numerator == 0) return;
  char* const begin = number.text.data();
  number.digits = static_cast<std::size_t>(
      std::to_chars(begin, begin + number.text.size(), fraction.numerator).ptr - begin);
}

template <std::floating_point Real>
int store_real(std::optional<Real> value, bool negative, void* address) {
  if (!value) return kScanNoMatch;
  *static_cast<Real*>(address) = negative ? -*value : *value;
  return kScanStored;
}

template <std::floating_point Real>
int scan_real(std::string_view text, void* address, std::optional<std::uint32_t> question) {
  text = skip_space(text);
  if (text.empty()) return kScanEndOfText;
  const bool negative = take_sign(text);
  // The parser takes a minus sign of its own; a second sign is no number.
  if (text.empty() || text.front() == '+' || text.front() == '-') return kScanNoMatch;

  const auto unit_of = [&](std::size_t number_size) {
    return question ? unit_after(text.substr(number_size), *question) : UnitReading{};
  };
  DecimalText number;

  // The sign belongs to the whole value: "-1 1/2" is -1.5.
  if (const std::optional<Fraction> fraction = read_fraction(text)) {
    if (!fraction->has_value) return kScanNoMatch;
    const UnitReading unit = unit_of(fraction->size);
    if (unit.no_value) return kScanNoMatch;
    if (!unit.conversion)
      return store_real(std::optional(nearest<Real>(*fraction)), negative, address);
    take_digits(*fraction, number);
    scale(number, unit.conversion->numerator,
          std::uint64_t{unit.conversion->denominator} * fraction->denominator);
    return store_real(parse_real<Real>(finish(number)), negative, address);
  }

  const NumberShape shape = number_shape(text);
  if (shape.no_value || shape.two_exponents) return kScanNoMatch;
  // "1,234/2", "0,5 / 2": a fraction is written with plain whole numbers, and the
  // number before the slash alone would drop the divisor.
  if (!shape.plain() && skip_blanks(text.substr(shape.size)).starts_with('/')) {
    return kScanNoMatch;
  }
  const UnitReading unit = shape.found ? unit_of(shape.size) : UnitReading{};
  if (unit.no_value) return kScanNoMatch;
  if (!shape.found || (shape.plain() && !unit.conversion)) {
    return store_real(parse_real<Real>(text), negative, address);
  }
  if (!take_digits(shape, number)) return kScanNoMatch;
  if (unit.conversion) scale(number, unit.conversion->numerator, unit.conversion->denominator);
  return store_real(parse_real<Real>(finish(number)), negative, address);
}

// The question's unit as a length, tenths of a millimetre; nothing for another unit.
std::optional<std::uint32_t> question_length(std::string_view unit) {
  while (!unit.empty() && is_space(unit.back())) {
    unit.remove_suffix(1);
  }
  return length_unit(skip_space(unit));
}

}  // namespace

int read_value(std::string_view reply, ScanTarget target, std::string_view unit) noexcept {
  if (target.address == nullptr) return kScanNoMatch;
  switch (target.kind) {
    case Kind::character:
      if (reply.empty()) return kScanEndOfText;
      *static_cast<char*>(target.address) = reply.front();
      return kScanStored;
    case Kind::real32:
      return scan_real<float>(reply, target.address, question_length(unit));
    case Kind::real64:
      return scan_real<double>(reply, target.address, question_length(unit));
    default:
      return scan_integer(reply, target);
  }
}

int scan(std::string_view reply, std::string_view scan_fmt, ScanTarget target,
         std::string_view unit) noexcept {
  const std::optional<Kind> kind = conversion_kind(scan_fmt);
  if (!kind || *kind != target.kind) return kScanNoMatch;
  return read_value(reply, target, unit);
}

}  // namespace numtext
