#include "console/scan.h"

#include "console/exact_ratio.h"
#include "console/read_real.h"

#include <algorithm>
#include <charconv>
#include <concepts>
#include <limits>
#include <optional>
#include <system_error>

namespace console {

namespace {

using Kind = ScanTarget::Kind;

// The target kind a scan format's conversion stores into; none for a format the
// scanner does not serve. Plain "%d" and "%u" are 16 bits wide, as "%hd" and "%hu".
std::optional<Kind> conversion_kind(std::string_view scan_fmt) {
  struct Conversion {
    std::string_view format;
    Kind kind;
  };
  static constexpr Conversion kIntegerAndCharacter[] = {
      {"%c", Kind::character}, {"%hd", Kind::int16}, {"%hu", Kind::uint16}, {"%d", Kind::int16},
      {"%u", Kind::uint16},    {"%ld", Kind::int32}, {"%lu", Kind::uint32},
  };
  for (const Conversion& c : kIntegerAndCharacter) {
    if (scan_fmt == c.format) return c.kind;
  }
  constexpr std::string_view kRealLetters = "eEfFgG";
  const auto is_real_letter = [&](char c) { return kRealLetters.find(c) != kRealLetters.npos; };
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
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

std::string_view skip_space(std::string_view text) {
  while (!text.empty() && is_space(text.front())) {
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

int scan_integer(std::string_view text, ScanTarget target) {
  text = skip_space(text);
  if (text.empty()) return kScanEndOfText;
  const bool negative = take_sign(text);
  const std::string_view digits = leading_digits(text);
  if (digits.empty()) return kScanNoMatch;

  // A digit run too long for 64 bits is out of range for every target.
  std::uint64_t magnitude = 0;
  if (std::from_chars(digits.data(), digits.data() + digits.size(), magnitude).ec != std::errc{}) {
    return kScanNoMatch;
  }
  switch (target.kind) {
    case Kind::int16:
      return store_integer<std::int16_t>(negative, magnitude, target.address);
    case Kind::uint16:
      return store_integer<std::uint16_t>(negative, magnitude, target.address);
    case Kind::int32:
      return store_integer<std::int32_t>(negative, magnitude, target.address);
    case Kind::uint32:
      return store_integer<std::uint32_t>(negative, magnitude, target.address);
    default:
      return kScanNoMatch;
  }
}

// ---- Fractions of an inch

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view skip_blanks(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) {
    text.remove_prefix(1);
  }
  return text;
}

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
// around it ("1-1/2", "1 - 1/2"). The fraction ends with the last digit of D and
// whatever follows is ignored, as after any number. Nothing when the reply does
// not have one of these shapes: a point in W or N ("1.5/2") breaks the shape, and
// such a reply reads as a plain number.
std::optional<Fraction> read_fraction(std::string_view text) {
  const std::optional<Count> first = take_count(text);
  if (!first) return std::nullopt;
  if (const std::optional<Count> denominator = take_denominator(text)) {
    return make_fraction(Count{0, true}, *first, *denominator);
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
  return make_fraction(*first, *numerator, *denominator);
}

template <std::floating_point Real>
Real nearest(const Fraction& fraction) {
  if constexpr (std::same_as<Real, float>) {
    return nearest_float(fraction.numerator, fraction.denominator);
  } else {
    return nearest_double(fraction.numerator, fraction.denominator);
  }
}

// ---- Reals

template <std::floating_point Real>
int scan_real(std::string_view text, void* address) {
  text = skip_space(text);
  if (text.empty()) return kScanEndOfText;
  const bool negative = take_sign(text);
  // The parser takes a minus sign of its own; a second sign is no number.
  if (text.empty() || text.front() == '+' || text.front() == '-') return kScanNoMatch;

  // The sign belongs to the whole value: "-1 1/2" is -1.5.
  if (const std::optional<Fraction> fraction = read_fraction(text)) {
    if (!fraction->has_value) return kScanNoMatch;
    const Real value = nearest<Real>(*fraction);
    *static_cast<Real*>(address) = negative ? -value : value;
    return kScanStored;
  }

  // The reader takes the longest prefix that is a decimal number, "inf",
  // "infinity" or "nan", in any case; it reads no hexadecimal and knows no locale.
  // Beyond the largest finite value there is no value; below the smallest, the
  // nearest value is zero.
  Real value{};
  const RealRead read = read_real(text, value);
  if (read.length == 0 || read.overflow) return kScanNoMatch;
  *static_cast<Real*>(address) = negative ? -value : value;
  return kScanStored;
}

}  // namespace

int scan(std::string_view reply, std::string_view scan_fmt, ScanTarget target) noexcept {
  const std::optional<Kind> kind = conversion_kind(scan_fmt);
  if (!kind || *kind != target.kind || target.address == nullptr) return kScanNoMatch;
  switch (target.kind) {
    case Kind::character:
      if (reply.empty()) return kScanEndOfText;
      *static_cast<char*>(target.address) = reply.front();
      return kScanStored;
    case Kind::real32:
      return scan_real<float>(reply, target.address);
    case Kind::real64:
      return scan_real<double>(reply, target.address);
    default:
      return scan_integer(reply, target);
  }
}

}  // namespace console
