// SPDX-License-Identifier: MIT
// Integer replies: the integer at the front of a reply, in the range of its
// target, and whether the reply holds an integer at all.
#include "numtext/scan_parts.h"

#include <concepts>
#include <limits>

namespace numtext::scanning {

namespace {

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
std::optional<std::uint64_t> integer_magnitude(std::string_view digits) {
  std::uint64_t magnitude = 0;
  for (const char c : digits) {
    if (c == ',') continue;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
    magnitude = magnitude * 10 + digit;
  }
  return magnitude;
}

}  // namespace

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
  scanned.unread = Unread::not_an_integer;
  if (const std::optional<Fraction> fraction = read_fraction(text)) {
    scanned.end = text_at + fraction->size;  // a fraction is no integer
    scanned.as_fraction = true;
  } else if (shape.no_value || shape.two_exponents || !shape.found) {
    scanned.unread = Unread::not_a_number;
  } else if (!shape.integer_digits.empty() && shape.exponent.empty() &&
             (shape.decimals.find_first_not_of('0') == std::string_view::npos)) {
    scanned.unread = Unread::none;  // "6", "6.", "6.0": an integer
  }
  if (shape.no_value || shape.integer_digits.empty()) return scanned;

  // A digit run too long for 64 bits is out of range for every target.
  const std::optional<std::uint64_t> magnitude = integer_magnitude(shape.integer_digits);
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

}  // namespace numtext::scanning
