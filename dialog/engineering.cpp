// SPDX-License-Identifier: MIT
// The engineering rewrite of a real's text: a mantissa from 1 to below 1000 and an
// exponent that is a multiple of 3.
#include <cmath>
#include <cstring>
#include <type_traits>

#include "dialog/dialog.h"
#include "dialog/display_stages.h"
#include "dialog/kit_support.h"
#include "numtext/double_limits.h"

namespace dialog::detail {
namespace {

// 10 to the 308th is the largest power of ten a double holds. A subnormal double
// needs more than that to reach a mantissa of 1 or above, so it is scaled in two
// steps, neither of which overflows.
using numtext::kLargestDoublePowerOfTen;

template <class Real>
Engineering<Real> scale(Real value) noexcept {
  if (value == 0) return {Real{0}, 0};  // a zero (or -0) has no logarithm: "0 E0"

  const Real magnitude = value < 0 ? -value : value;

  // The exponent: the power of ten of the leading digit. floor has made it whole, so
  // the conversion only changes its type.
  auto exponent = static_cast<std::int16_t>(std::floor(std::log10(static_cast<double>(magnitude))));

  // The mantissa: the magnitude over that power of ten, formed with the wide
  // significand of real expressions and rounded to the value's type.
  const int negated = -exponent;
  long double scaled = static_cast<long double>(magnitude);
  if (negated > kLargestDoublePowerOfTen) {
    scaled *= std::pow(10.0, kLargestDoublePowerOfTen);
    scaled *= std::pow(10.0, negated - kLargestDoublePowerOfTen);
  } else {
    scaled *= std::pow(10.0, negated);
  }
  Real mantissa = static_cast<Real>(scaled);

  // Normalisation: step down to the exponent that is a multiple of 3, and further
  // down by three while the mantissa is below 1 (the logarithm came out one too
  // high for a value just below a power of ten). The mantissa is positive and
  // finite here, so the loop ends within a few passes.
  while (exponent % 3 != 0 || mantissa < 1) {
    mantissa = static_cast<Real>(mantissa * Real{10});
    --exponent;
  }

  if (value < 0) mantissa = -mantissa;
  return {mantissa, exponent};
}

template <class Real>
numtext::FormatResult write_engineering(std::span<char> out_text, Real value,
                                        std::string_view trailing) noexcept {
  constexpr bool kDoubleValue = std::is_same_v<Real, double>;
  const Engineering<Real> engineering = scale(value);
  const std::int16_t decimals = fewest_decimals(engineering.mantissa, 'f');

  // The mantissa with its decimals and " E"; then the exponent with no sign for
  // positive values and no padding, and the caller's trailing text.
  const numtext::Conversion mantissa = numtext::make_conversion(
      {.precision = decimals, .size_prefix = kDoubleValue ? 'l' : '\0', .letter = 'f'});
  const numtext::FormatResult head =
      numtext::format_to(out_text, mantissa, numtext::make_arg(engineering.mantissa), " E");
  if (!head) return head;
  const numtext::Conversion exponent = numtext::make_conversion({.left = true, .letter = 'd'});
  const numtext::FormatResult tail = numtext::format_to(
      out_text.subspan(head.size), exponent, numtext::make_arg(engineering.exponent), trailing);
  if (!tail) {
    out_text[0] = '\0';
    return tail;
  }
  numtext::FormatResult whole = head;
  whole.size += tail.size;
  return whole;
}

// Whether a text holds an "e" or "E". Each letter looked for with the C library's
// search: find_first_of would call it once for each character of the text.
bool holds_e(std::string_view text) noexcept {
  return text.find('e') != std::string_view::npos || text.find('E') != std::string_view::npos;
}

// Whether the caller's own words in a real's first text hold an "e" or "E": a
// format with "%" is written with its words around its one conversion, a bare one
// with the words after its real letter (none stands before it: e and E are real
// letters).
bool words_hold_e(const KitFormat& format) noexcept {
  if (!format.holds_percent) return holds_e(format.after_real_letter());
  return holds_e(format.text.substr(0, format.conversion_at)) ||
         holds_e(format.text.substr(format.after_conversion));
}

}  // namespace

Engineering<double> to_engineering(double value) noexcept {
  return scale(value);
}
Engineering<float> to_engineering(float value) noexcept {
  return scale(value);
}

void rewrite_in_engineering(std::span<char> out_text, const KitFormat& format, const void* value,
                            numtext::FormatResult& text) noexcept {
  if (!is_real(format.code) || !(text.exponent_style || words_hold_e(format))) return;

  // The rewrite works from the stored value, not from the first text.
  with_real_variable(format.code, value, [&](auto real) {
    if (std::isfinite(real)) text = write_engineering(out_text, real, format.after_real_letter());
  });
}

}  // namespace dialog::detail
