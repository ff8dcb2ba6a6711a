#include "numtext/scan.h"

#include "numtext/characters.h"
#include "numtext/decimal_digits.h"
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
  std::size_t size = 0;
  while (size < text.size() && is_digit(text[size])) {
    ++size;
  }
  return text.substr(0, size);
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
  std::size_t groups = 0;  // the commas of a grouping
  bool point = false;      // a decimal point stands after the integer digits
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
    shape.groups = groups;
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
    shape.point = true;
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

// What the scan of a number found: today's reading, and what stands where.
struct Scanned {
  int result = kScanNoMatch;
  Unread unread = Unread::none;  // a fault of the number itself
  std::size_t begin = 0;         // where the number starts in the reply, its sign included
  std::size_t end = 0;           // where it ends; the unit and the rest follow
  bool one_group = false;        // a single thousands group and no point: "1,125"
  bool fraction = false;         // a fraction or a mixed number
};

// The reply after its white space and sign, and where that stands in it.
struct NumberStart {
  std::string_view text;
  bool negative = false;
  std::size_t sign_at = 0;
};

NumberStart number_start(std::string_view reply) {
  NumberStart start;
  start.text = skip_space(reply);
  start.sign_at = reply.size() - start.text.size();
  start.negative = take_sign(start.text);
  return start;
}

// Where a number in one of the kit's shapes ends, and whether it is a single group.
void note_shape(const NumberShape& shape, std::size_t text_at, Scanned& scanned) {
  scanned.end = text_at + shape.size;
  scanned.one_group = shape.grouped && shape.groups == 1 && !shape.point;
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
  bool zero_divisor = false;
  std::uint64_t numerator = 0;
  std::uint32_t denominator = 0;
  std::size_t size = 0;  // the characters of the reply it takes
};

// A whole number and a fraction as one exact ratio. Each part is below 2^32, so
// whole * denominator + numerator stays below 2^64.
Fraction make_fraction(Count whole, Count numerator, Count denominator) {
  if (!whole.fits || !numerator.fits || !denominator.fits) return {};
  if (denominator.value == 0) return {.has_value = false, .zero_divisor = true};
  return {.has_value = true,
          .zero_divisor = false,
          .numerator = std::uint64_t{whole.value} * denominator.value + numerator.value,
          .denominator = denominator.value};
}

// The Unicode vulgar fractions, in UTF-8: U+00BC to U+00BE and U+2150 to U+215E.
struct VulgarFraction {
  std::string_view text;
  std::uint8_t numerator;
  std::uint8_t denominator;
};

constexpr VulgarFraction kVulgarFractions[] = {
    {"\xc2\xbc", 1, 4},     {"\xc2\xbd", 1, 2},      {"\xc2\xbe", 3, 4},     {"\xe2\x85\x90", 1, 7},
    {"\xe2\x85\x91", 1, 9}, {"\xe2\x85\x92", 1, 10}, {"\xe2\x85\x93", 1, 3}, {"\xe2\x85\x94", 2, 3},
    {"\xe2\x85\x95", 1, 5}, {"\xe2\x85\x96", 2, 5},  {"\xe2\x85\x97", 3, 5}, {"\xe2\x85\x98", 4, 5},
    {"\xe2\x85\x99", 1, 6}, {"\xe2\x85\x9a", 5, 6},  {"\xe2\x85\x9b", 1, 8}, {"\xe2\x85\x9c", 3, 8},
    {"\xe2\x85\x9d", 5, 8}, {"\xe2\x85\x9e", 7, 8},
};

// Takes a vulgar fraction from the front of `text`.
std::optional<VulgarFraction> take_vulgar(std::string_view& text) {
  // Each of them starts with one of two bytes: the common reply starts with neither.
  if (text.empty() || (text.front() != '\xc2' && text.front() != '\xe2')) return std::nullopt;
  for (const VulgarFraction& v : kVulgarFractions) {
    if (text.starts_with(v.text)) {
      text.remove_prefix(v.text.size());
      return v;
    }
  }
  return std::nullopt;
}

Fraction make_fraction(Count whole, const VulgarFraction& v) {
  return make_fraction(whole, Count{v.numerator, true}, Count{v.denominator, true});
}

// Reads a fraction from the start of an unsigned reply: "N/D", or a whole number
// W and then N/D, separated by blanks ("1 1/2") or by one hyphen, blanks allowed
// around it ("1-1/2", "1 - 1/2"). The fraction ends with the last digit of D.
// Nothing when the reply does not have one of these shapes: a point in W or N
// ("1.5/2") breaks the shape, and such a reply reads as a plain number. A vulgar
// fraction stands for N/D, alone, right after W ("1¾") or separated from it as N/D is.
std::optional<Fraction> read_fraction_at(std::string_view text);

// Whether `text` may start a fraction: with a vulgar fraction, or with digits that go
// on with a slash, a vulgar fraction, blanks or a hyphen. A number followed by
// anything else (a point, a comma, its end), the common reply, is none.
bool may_start_fraction(std::string_view text) {
  if (text.empty()) return false;
  if (text.front() == '\xc2' || text.front() == '\xe2') return true;
  const std::size_t digits = leading_digits(text).size();
  if (digits == 0 || digits == text.size()) return false;
  switch (text[digits]) {
    case '/':
    case ' ':
    case '\t':
    case '-':
    case '\xc2':
    case '\xe2':
      return true;
    default:
      return false;
  }
}

inline std::optional<Fraction> read_fraction(std::string_view text) {
  if (!may_start_fraction(text)) return std::nullopt;
  return read_fraction_at(text);
}

std::optional<Fraction> read_fraction_at(std::string_view text) {
  const std::size_t size = text.size();
  const auto ending = [size](Fraction fraction, std::string_view rest) {
    fraction.size = size - rest.size();
    return fraction;
  };
  if (const std::optional<VulgarFraction> alone = take_vulgar(text)) {
    return ending(make_fraction(Count{0, true}, *alone), text);
  }
  const std::optional<Count> first = take_count(text);
  if (!first) return std::nullopt;
  if (const std::optional<Count> denominator = take_denominator(text)) {
    return ending(make_fraction(Count{0, true}, *first, *denominator), text);
  }
  if (const std::optional<VulgarFraction> attached = take_vulgar(text)) {
    return ending(make_fraction(*first, *attached), text);
  }

  std::string_view rest = skip_blanks(text);
  bool separated = rest.size() < text.size();
  if (!rest.empty() && rest.front() == '-') {
    rest = skip_blanks(rest.substr(1));
    separated = true;
  }
  if (!separated) return std::nullopt;
  if (const std::optional<VulgarFraction> apart = take_vulgar(rest)) {
    return ending(make_fraction(*first, *apart), rest);
  }
  const std::optional<Count> numerator = take_count(rest);
  if (!numerator) return std::nullopt;
  const std::optional<Count> denominator = take_denominator(rest);
  if (!denominator) return std::nullopt;
  return ending(make_fraction(*first, *numerator, *denominator), rest);
}

Scanned scan_integer(std::string_view reply, ScanTarget target) {
  const NumberStart start = number_start(reply);
  std::string_view text = start.text;
  Scanned scanned;
  scanned.begin = start.sign_at;
  const std::size_t text_at = reply.size() - text.size();
  if (start.text.empty() && start.sign_at == reply.size()) {
    scanned.result = kScanEndOfText;
    return scanned;
  }
  const bool negative = start.negative;
  const NumberShape shape = number_shape(text);
  note_shape(shape, text_at, scanned);
  scanned.unread = Unread::not_whole;
  if (const std::optional<Fraction> fraction = read_fraction(text)) {
    scanned.end = text_at + fraction->size;  // a fraction is no whole number
    scanned.fraction = true;
  } else if (shape.no_value || shape.two_exponents || !shape.found) {
    scanned.unread = Unread::not_a_number;
  } else if (!shape.whole.empty() && shape.exponent.empty() &&
             (shape.fraction.find_first_not_of('0') == std::string_view::npos)) {
    scanned.unread = Unread::none;  // "6", "6.", "6.0": a whole number
  }
  if (shape.no_value || shape.whole.empty()) return scanned;

  // A digit run too long for 64 bits is out of range for every target.
  const std::optional<std::uint64_t> magnitude = whole_magnitude(shape.whole);
  if (!magnitude) return scanned;
  switch (target.kind) {
    case Kind::int16:
      scanned.result = store_integer<std::int16_t>(negative, *magnitude, target.address);
      break;
    case Kind::uint16:
      scanned.result = store_integer<std::uint16_t>(negative, *magnitude, target.address);
      break;
    case Kind::int32:
      scanned.result = store_integer<std::int32_t>(negative, *magnitude, target.address);
      break;
    case Kind::uint32:
      scanned.result = store_integer<std::uint32_t>(negative, *magnitude, target.address);
      break;
    default:
      break;
  }
  return scanned;
}

// ---- Length units

// A length unit's size in ten-thousandths of a millimetre: an inch is 25.4 mm and a
// thou 0.001 in exactly, a micrometre 0.001 mm.
struct LengthUnit {
  std::string_view name;  // lower case; the micro sign and mu in UTF-8
  std::uint32_t size;
};

constexpr std::uint32_t kInch = 254'000;
constexpr std::uint32_t kFoot = 12 * kInch;
constexpr std::uint32_t kThou = kInch / 1000;
constexpr std::uint32_t kMillimetre = 10'000;
constexpr std::uint32_t kMicrometre = kMillimetre / 1000;

constexpr LengthUnit kLengthUnits[] = {
    {"in", kInch},
    {"inch", kInch},
    {"inches", kInch},
    {"\"", kInch},
    {"\xe2\x80\xb3", kInch},  // double prime
    {"ft", kFoot},
    {"foot", kFoot},
    {"feet", kFoot},
    {"'", kFoot},
    {"\xe2\x80\xb2", kFoot},  // prime
    {"thou", kThou},
    {"mil", kThou},
    {"mils", kThou},
    {"mm", kMillimetre},
    {"millimetre", kMillimetre},
    {"millimetres", kMillimetre},
    {"millimeter", kMillimetre},
    {"millimeters", kMillimetre},
    {"cm", 10 * kMillimetre},
    {"centimetre", 10 * kMillimetre},
    {"centimetres", 10 * kMillimetre},
    {"centimeter", 10 * kMillimetre},
    {"centimeters", 10 * kMillimetre},
    {"m", 1000 * kMillimetre},
    {"metre", 1000 * kMillimetre},
    {"metres", 1000 * kMillimetre},
    {"meter", 1000 * kMillimetre},
    {"meters", 1000 * kMillimetre},
    {"\xc2\xb5m", kMicrometre},  // micro sign
    {"\xce\xbcm", kMicrometre},  // Greek mu
    {"um", kMicrometre},
    {"micron", kMicrometre},
    {"microns", kMicrometre},
    {"micrometre", kMicrometre},
    {"micrometres", kMicrometre},
    {"micrometer", kMicrometre},
    {"micrometers", kMicrometre},
};

bool same_letters(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return lower(x) == lower(y); });
}

std::optional<std::uint32_t> length_unit(std::string_view name) {
  if (name.empty()) return std::nullopt;  // a question with no unit, a number with none after it
  for (const LengthUnit& unit : kLengthUnits) {
    if (same_letters(name, unit.name)) return unit.size;
  }
  return std::nullopt;
}

// The word at the front of `text`: ASCII letters and characters beyond ASCII (the
// micro sign of "µm", a letter of another script).
std::size_t word_size(std::string_view text) {
  std::size_t size = 0;
  while (size < text.size() &&
         (is_letter(text[size]) || static_cast<unsigned char>(text[size]) >= 0x80)) {
    ++size;
  }
  return size;
}

// A length unit at the front of `text`: its size, and the characters it takes with
// the one "." a name may have after it ("in.").
struct UnitAt {
  std::uint32_t size;
  std::size_t length;
};

std::optional<UnitAt> unit_at(std::string_view text) {
  for (const std::string_view mark : {"\"", "'", "\xe2\x80\xb3", "\xe2\x80\xb2"}) {
    if (text.starts_with(mark)) return UnitAt{*length_unit(mark), mark.size()};
  }
  const std::size_t name_size = word_size(text);
  const std::optional<std::uint32_t> unit = length_unit(text.substr(0, name_size));
  if (!unit) return std::nullopt;
  const bool point = name_size > 1 && name_size < text.size() && text[name_size] == '.';
  return UnitAt{*unit, name_size + (point ? 1 : 0)};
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
// unit `question`: a conversion when the text names another length unit and holds
// nothing else, no value when something follows that unit, and no conversion for the
// question's own unit or any other text.
UnitReading unit_after(std::string_view after, std::uint32_t question) {
  const std::string_view rest = skip_blanks(after);
  if (rest.empty()) return {};
  const std::optional<UnitAt> unit = unit_at(rest);
  if (!unit || unit->size == question) return {};
  if (!skip_space(rest.substr(unit->length)).empty()) {
    return {.no_value = true, .conversion = std::nullopt};
  }
  const std::uint32_t common = std::gcd(unit->size, question);
  return {.no_value = false, .conversion = UnitFactor{unit->size / common, question / common}};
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

// ---- One rounding where the parts are small

// A decimal number whose significant digits fit one 64-bit integer: the common reply.
struct ShortDecimal {
  std::uint64_t digits = 0;
  std::int64_t exponent = 0;  // the value is digits × 10^exponent; held at ±kFar
};

// The digits of a number in one of the kit's shapes as one integer, its commas
// dropped; nothing when it has more than 19 significant digits.
std::optional<ShortDecimal> short_decimal(const NumberShape& shape) {
  constexpr int kMostShortDigits = 19;  // every 19-digit integer is below 2^64
  ShortDecimal number;
  int significant = 0;  // digits taken since the first that is not 0
  const auto take = [&](std::string_view part) {
    for (const char c : part) {
      if (c == ',') continue;
      significant += (significant > 0 || c != '0') ? 1 : 0;
      if (significant > kMostShortDigits) return false;
      number.digits = number.digits * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return true;
  };
  if (!take(shape.whole) || !take(shape.fraction)) return std::nullopt;
  number.exponent = -static_cast<std::int64_t>(std::min<std::size_t>(shape.fraction.size(), kFar));
  if (!shape.exponent.empty()) number.exponent += far_limited_exponent(shape.exponent);
  return number;
}

// The powers of ten a Real holds exactly: 10^22 is the last for a double (5^22 is
// below 2^53), 10^10 for a float (5^10 below 2^24).
template <std::floating_point Real>
inline constexpr auto kExactPowersOfTen = [] {
  std::array<Real, std::same_as<Real, float> ? 11 : 23> powers{1};
  for (std::size_t i = 1; i < powers.size(); ++i)
    powers[i] = powers[i - 1] * 10;
  return powers;
}();

// A short decimal by one multiplication or division of two exact Reals, its digits
// and a power of ten, which IEEE arithmetic rounds once to the nearest Real; nothing
// when either is not exact in Real.
template <std::floating_point Real>
std::optional<Real> scaled_once(ShortDecimal number) {
  constexpr auto largest = static_cast<std::int64_t>(kExactPowersOfTen<Real>.size() - 1);
  if (number.digits > kLargestExactInteger<Real> || number.exponent > largest ||
      number.exponent < -largest) {
    return std::nullopt;
  }
  const auto digits = static_cast<Real>(number.digits);
  const Real power = kExactPowersOfTen<Real>[static_cast<std::size_t>(
      number.exponent < 0 ? -number.exponent : number.exponent)];
  return number.exponent < 0 ? digits / power : digits * power;
}

// divided_once() of parts held in 128 bits, which may be too large for it.
template <std::floating_point Real>
std::optional<Real> wide_divided_once(detail::Uint128 numerator, detail::Uint128 denominator) {
  if (numerator > kLargestExactInteger<Real> || denominator > kLargestExactInteger<Real>) {
    return std::nullopt;
  }
  return divided_once<Real>(static_cast<std::uint64_t>(numerator),
                            static_cast<std::uint64_t>(denominator));
}

// A short decimal converted by an exact unit factor, as the one ratio
// digits × numerator × 10^exponent / denominator (or with 10^-exponent below the
// line), by one division when both parts are exact in Real.
template <std::floating_point Real>
std::optional<Real> converted_once(ShortDecimal number, UnitFactor factor) {
  // Each part below 2^53 times a factor below 2^32 and a power below 2^64 fits 128 bits.
  constexpr auto kLargestPower = static_cast<std::int64_t>(kPowersOfTenBelow2To64.size() - 1);
  if (number.digits > kLargestExactInteger<Real> || number.exponent > kLargestPower ||
      number.exponent < -kLargestPower) {
    return std::nullopt;
  }
  detail::Uint128 numerator = detail::Uint128{number.digits} * factor.numerator;
  detail::Uint128 denominator = factor.denominator;
  if (numerator > kLargestExactInteger<Real>) return std::nullopt;
  const std::uint64_t power = kPowersOfTenBelow2To64[static_cast<std::size_t>(
      number.exponent < 0 ? -number.exponent : number.exponent)];
  (number.exponent < 0 ? denominator : numerator) *= power;
  return wide_divided_once<Real>(numerator, denominator);
}

// A fraction converted by an exact unit factor, by one division when both parts of
// the ratio are exact in Real.
template <std::floating_point Real>
std::optional<Real> converted_once(const Fraction& fraction, UnitFactor factor) {
  return wide_divided_once<Real>(detail::Uint128{fraction.numerator} * factor.numerator,
                                 detail::Uint128{fraction.denominator} * factor.denominator);
}

// ---- Exact scaling, for every other number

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
Scanned scan_real(std::string_view reply, void* address, std::optional<std::uint32_t> question) {
  const NumberStart start = number_start(reply);
  std::string_view text = start.text;
  const bool negative = start.negative;
  const std::size_t text_at = reply.size() - text.size();
  Scanned scanned;
  scanned.begin = start.sign_at;
  if (text_at == reply.size() && start.sign_at == reply.size()) {
    scanned.result = kScanEndOfText;
    return scanned;
  }
  const auto fail = [&](Unread why) {
    scanned.unread = why;
    return scanned;
  };
  // The parser takes a minus sign of its own; a second sign is no number.
  if (text.empty() || text.front() == '+' || text.front() == '-') {
    return fail(Unread::not_a_number);
  }

  const auto unit_of = [&](std::size_t number_size) {
    return question ? unit_after(text.substr(number_size), *question) : UnitReading{};
  };
  DecimalText number;

  // The sign belongs to the whole value: "-1 1/2" is -1.5.
  if (const std::optional<Fraction> fraction = read_fraction(text)) {
    scanned.end = text_at + fraction->size;
    scanned.fraction = true;
    if (!fraction->has_value) {
      return fail(fraction->zero_divisor ? Unread::zero_divisor : Unread::out_of_range);
    }
    const UnitReading unit = unit_of(fraction->size);
    if (unit.no_value) return scanned;
    if (!unit.conversion) {
      scanned.result =
          store_real(std::optional(nearest_ratio<Real>(fraction->numerator, fraction->denominator)),
                     negative, address);
      return scanned;
    }
    if (const std::optional<Real> once = converted_once<Real>(*fraction, *unit.conversion)) {
      scanned.result = store_real(once, negative, address);
      return scanned;
    }
    take_digits(*fraction, number);
    scale(number, unit.conversion->numerator,
          std::uint64_t{unit.conversion->denominator} * fraction->denominator);
    scanned.result = store_real(parse_real<Real>(finish(number)), negative, address);
    return scanned;
  }

  const NumberShape shape = number_shape(text);
  if (shape.no_value || shape.two_exponents) return fail(Unread::not_a_number);
  note_shape(shape, text_at, scanned);
  // "1,234/2", "0,5 / 2": a fraction is written with plain whole numbers, and the
  // number before the slash alone would drop the divisor.
  if (!shape.plain() && skip_blanks(text.substr(shape.size)).starts_with('/')) {
    return fail(Unread::not_a_number);
  }
  if (!shape.found) {  // "inf", "nan", or no number
    Real probe;
    scanned.end = text_at + read_real(text, probe).length;
    if (scanned.end == text_at) return fail(Unread::not_a_number);
  }
  const UnitReading unit = shape.found ? unit_of(shape.size) : UnitReading{};
  if (unit.no_value) return scanned;
  if (shape.found) {
    if (const std::optional<ShortDecimal> short_number = short_decimal(shape)) {
      const std::optional<Real> once = unit.conversion
                                           ? converted_once<Real>(*short_number, *unit.conversion)
                                           : scaled_once<Real>(*short_number);
      if (once) {
        scanned.result = store_real(once, negative, address);
        return scanned;
      }
    }
  }
  if (!shape.found || (shape.plain() && !unit.conversion)) {
    scanned.result = store_real(parse_real<Real>(text), negative, address);
    return scanned;
  }
  if (!take_digits(shape, number)) return fail(Unread::too_long);
  if (unit.conversion) scale(number, unit.conversion->numerator, unit.conversion->denominator);
  scanned.result = store_real(parse_real<Real>(finish(number)), negative, address);
  return scanned;
}

std::string_view trimmed(std::string_view text) {
  text = skip_space(text);
  while (!text.empty() && is_space(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

// Whether a length unit of `size` is metric: a power of ten of a millimetre, from the
// micrometre to the metre.
bool is_metric(std::uint32_t size) {
  for (std::uint32_t metric = kMicrometre; metric <= 1000 * kMillimetre; metric *= 10) {
    if (size == metric) return true;
  }
  return false;
}

// The question's unit: its size when it is a length, and its text.
struct QuestionUnit {
  std::optional<std::uint32_t> length;
  std::string_view text;
};

QuestionUnit question_unit(std::string_view unit) {
  const std::string_view text = trimmed(unit);
  return {length_unit(text), text};
}

// Whether `text` starts a number: a digit, after a sign or a point or both, or a
// vulgar fraction.
bool starts_a_number(std::string_view text) {
  if (text.starts_with('+') || text.starts_with('-')) text.remove_prefix(1);
  if (take_vulgar(text)) return true;
  if (text.starts_with('.')) text.remove_prefix(1);
  return !text.empty() && is_digit(text.front());
}

// A fault of a reply, and the piece of the reply it is in.
struct Fault {
  Unread unread = Unread::none;
  std::string_view part;  // for none, the unit after the number, if any
};

// What may follow a unit: white space only.
Fault after_unit(std::string_view after) {
  const std::string_view rest = skip_blanks(after);
  if (skip_space(rest).empty()) return {};
  if (starts_a_number(rest)) return {Unread::second_number, rest};
  if (word_size(rest) > 0) return {Unread::word, rest};
  return {Unread::left_over, rest};
}

// A tail that is a unit and nothing else names that unit.
Fault with_unit(Fault after, std::string_view unit) {
  if (after.unread == Unread::none) after.part = unit;
  return after;
}

// What follows the number of a reply, `tail`: nothing but white space, or one unit
// of the question's kind and then white space, for the reply to be read whole.
Fault judge_tail(std::string_view tail, const QuestionUnit& question, bool integer) {
  const std::string_view rest = skip_blanks(tail);
  if (skip_space(rest).empty()) return {};
  if (const std::optional<UnitAt> unit = unit_at(rest)) {
    const std::string_view name = rest.substr(0, unit->length);
    if (!question.length) return {Unread::word, name};
    if (integer && unit->size != *question.length) return {Unread::other_unit, name};
    return with_unit(after_unit(rest.substr(unit->length)), name);
  }
  const std::string_view own = question.text;
  if (!question.length && !own.empty() && rest.size() >= own.size() &&
      same_letters(rest.substr(0, own.size()), own) &&
      (rest.size() == own.size() || !is_letter(rest[own.size()]))) {
    std::string_view after = rest.substr(own.size());
    if (own.size() > 1 && after.starts_with('.')) after.remove_prefix(1);
    return with_unit(after_unit(after), rest.substr(0, own.size()));
  }
  if (starts_a_number(rest)) {
    return {rest.size() < tail.size() ? Unread::second_number : Unread::left_over, rest};
  }
  if (const std::size_t word = word_size(rest)) {
    const bool unit_expected = question.length && !integer;
    return {unit_expected ? Unread::unknown_unit : Unread::word, rest.substr(0, word)};
  }
  return {Unread::left_over, rest};
}

}  // namespace

Reading read_reply(std::string_view reply, ScanTarget target, Question question) noexcept {
  Reading reading;
  if (target.address == nullptr) return reading;
  if (target.kind == Kind::character) {
    reading.unread = Unread::none;
    if (reply.empty()) {
      reading.result = kScanEndOfText;
      return reading;
    }
    *static_cast<char*>(target.address) = reply.front();
    reading.result = kScanStored;
    return reading;
  }
  const QuestionUnit unit = question_unit(question.unit);
  Scanned scanned;
  switch (target.kind) {
    case Kind::real32:
      scanned = scan_real<float>(reply, target.address, unit.length);
      break;
    case Kind::real64:
      scanned = scan_real<double>(reply, target.address, unit.length);
      break;
    default:
      scanned = scan_integer(reply, target);
      break;
  }
  reading.result = scanned.result;
  reading.unread = scanned.unread;
  reading.fraction = scanned.fraction;
  if (scanned.result == kScanEndOfText) return reading;
  const std::string_view number = reply.substr(scanned.begin, scanned.end - scanned.begin);
  if (reading.unread != Unread::none) {
    reading.part = reply.substr(scanned.begin);
    return reading;
  }
  const bool integer = target.kind != Kind::real32 && target.kind != Kind::real64;
  const Fault tail = judge_tail(reply.substr(scanned.end), unit, integer);
  reading.unread = tail.unread;
  reading.part = tail.part;
  if (tail.unread != Unread::none) return reading;
  reading.unit = tail.part;
  reading.part = {};
  if (scanned.fraction && reading.unit.empty() && unit.length && is_metric(*unit.length)) {
    reading.unread = Unread::inch_fraction;
    reading.part = number;
  } else if (scanned.one_group && trimmed(reply) != trimmed(question.shown)) {
    reading.unread = Unread::ambiguous_comma;
    reading.part = number;
    reading.comma = number.find(',');
  } else if (reading.result != kScanStored) {
    reading.unread = Unread::out_of_range;
    reading.part = number;
  }
  return reading;
}

Reading scan_reply(std::string_view reply, std::string_view scan_fmt, ScanTarget target,
                   Question question) noexcept {
  const std::optional<Kind> kind = conversion_kind(scan_fmt);
  if (!kind || *kind != target.kind) return {};
  return read_reply(reply, target, question);
}

bool is_name(std::string_view reply, std::string_view name) noexcept {
  return !name.empty() && same_letters(trimmed(reply), name);
}

std::string_view unread_phrase(Unread unread) noexcept {
  switch (unread) {
    case Unread::none:
      return "is read whole";
    case Unread::not_a_number:
      return "is not a number";
    case Unread::left_over:
      return "has more after its number";
    case Unread::second_number:
      return "holds more than one number";
    case Unread::word:
      return "has a word after its number";
    case Unread::unknown_unit:
      return "has a word after its number that is no unit of length";
    case Unread::other_unit:
      return "is in another unit";
    case Unread::out_of_range:
      return "is out of range";
    case Unread::zero_divisor:
      return "divides by zero";
    case Unread::not_whole:
      return "is not a whole number";
    case Unread::ambiguous_comma:
      return "could be a thousands group or a decimal comma";
    case Unread::too_long:
      return "is too long";
    case Unread::inch_fraction:
      return "is a fraction with no unit";
  }
  return "is not read";
}

int read_value(std::string_view reply, ScanTarget target, std::string_view unit) noexcept {
  return read_reply(reply, target, {.unit = unit, .shown = {}}).result;
}

int scan(std::string_view reply, std::string_view scan_fmt, ScanTarget target,
         std::string_view unit) noexcept {
  return scan_reply(reply, scan_fmt, target, {.unit = unit, .shown = {}}).result;
}

}  // namespace numtext
