// SPDX-License-Identifier: MIT
// Fractions in a reply: N/D, mixed numbers and the Unicode vulgar fractions, each as
// one exact ratio of integers.
#include "numtext/scan_parts.h"

#include <algorithm>

namespace numtext::scanning {

namespace {

// An unsigned decimal integer of a fraction; `fits` is false beyond 32 bits.
struct Count {
  std::uint32_t value = 0;
  bool fits = false;
};

// Takes the digits at the front of `text`; nothing when it does not start with one.
// The value is read as its digits are passed, held at 2^32 once it is beyond 32 bits
// (below 2^36 at every step, so it never overflows).
std::optional<Count> take_count(std::string_view& text) {
  constexpr std::uint64_t kBeyond = std::uint64_t{1} << 32;
  std::uint64_t value = 0;
  std::size_t size = 0;
  for (; size < text.size() && is_digit(text[size]); ++size) {
    value = std::min(value * 10 + static_cast<std::uint64_t>(text[size] - '0'), kBeyond);
  }
  if (size == 0) return std::nullopt;
  text.remove_prefix(size);
  if (value == kBeyond) return Count{};
  return Count{static_cast<std::uint32_t>(value), true};
}

// Takes "/D" from the front of `text`, with blanks allowed around the slash.
std::optional<Count> take_denominator(std::string_view& text) {
  std::string_view rest = skip_blanks(text);
  if (rest.starts_with('/')) {
    rest.remove_prefix(1);
  } else if (rest.starts_with(kFractionSlash)) {
    rest.remove_prefix(kFractionSlash.size());
  } else {
    return std::nullopt;
  }
  rest = skip_blanks(rest);
  const std::optional<Count> denominator = take_count(rest);
  if (denominator) text = rest;
  return denominator;
}

// An integer part and a fraction as one exact ratio. Each part is below 2^32, so
// integer_part * denominator + numerator stays below 2^64.
Fraction make_fraction(Count integer_part, Count numerator, Count denominator) {
  if (!integer_part.fits || !numerator.fits || !denominator.fits) return {};
  if (denominator.value == 0) return {.has_value = false, .zero_divisor = true};
  return {.has_value = true,
          .zero_divisor = false,
          .numerator = std::uint64_t{integer_part.value} * denominator.value + numerator.value,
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

Fraction make_fraction(Count integer_part, const VulgarFraction& v) {
  return make_fraction(integer_part, Count{v.numerator, true}, Count{v.denominator, true});
}

}  // namespace

// Reads a fraction from the start of an unsigned reply: "N/D", or an integer part
// W and then N/D, separated by blanks ("1 1/2") or by one hyphen right after W,
// blanks allowed after it ("1-1/2", "1- 1/2"). The fraction ends with the last digit
// of D. A mixed number whose N/D is 1 or more ("1 3/2"), or whose N/D has a hyphen
// of its own after a blank ("2 -1/2"), is read and marked.
// Nothing when the reply does not have one of these shapes: a point in W or N
// ("1.5/2") breaks the shape, and such a reply reads as a plain number. A vulgar
// fraction stands for N/D, alone, right after W ("1¾") or separated from it as N/D is.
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

  const std::size_t integer_part_size = size - text.size();
  std::string_view rest = skip_blanks(text);
  const bool blanks = rest.size() < text.size();
  // A hyphen right after the integer part joins it to its fraction ("1-1/2"); after a
  // blank it is the fraction's own sign ("2 -1/2", "1 - 1/2"): 2.5, or 1.5?
  bool signed_part = false;
  if (!rest.empty() && rest.front() == '-') {
    signed_part = blanks;
    rest = skip_blanks(rest.substr(1));
  } else if (!blanks) {
    return std::nullopt;
  }
  const auto mixed = [&](Fraction fraction, bool proper) {
    fraction = ending(fraction, rest);
    fraction.integer_part_size = integer_part_size;
    fraction.improper = !proper;
    fraction.signed_part = signed_part;
    return fraction;
  };
  if (const std::optional<VulgarFraction> apart = take_vulgar(rest)) {
    return mixed(make_fraction(*first, *apart), true);
  }
  const std::optional<Count> numerator = take_count(rest);
  if (!numerator) return std::nullopt;
  const std::optional<Count> denominator = take_denominator(rest);
  if (!denominator) return std::nullopt;
  return mixed(make_fraction(*first, *numerator, *denominator),
               numerator->value < denominator->value || !numerator->fits || !denominator->fits);
}

bool starts_with_vulgar_fraction(std::string_view text) {
  return take_vulgar(text).has_value();
}

}  // namespace numtext::scanning
