// SPDX-License-Identifier: MIT
// ndp: the fewest decimals with which a real is written and read back within 1e-9.
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <type_traits>

#include "dialog/dialog.h"
#include "dialog/kit_support.h"
#include "numtext/decimal_digits.h"
#include "numtext/exact_ratio.h"
#include "numtext/format.h"
#include "numtext/narrowing.h"
#include "numtext/read_real.h"

namespace dialog {
namespace {

// The counts tried; the one past them, kNdpNoneReadsBack, stands for none.
constexpr std::int16_t kMostDecimals = kNdpNoneReadsBack - 1;
constexpr double kTolerance = 1e-9;

// The number a text reads back as; false for a text beyond the range of a double,
// which cannot give the value back.
bool read_back(std::string_view text, double& number) noexcept {
  const numtext::RealRead read = numtext::read_real(text, number);
  return read.length != 0 && read.length == text.size() && !read.overflow;
}

// A trial's text stands for the decimal of its kept digits, digits * 10^exponent,
// whatever its layout.
using Decimal = numtext::RoundedDecimal;

// The decimal's shortest text ("1875e-4") read back: for the decimals the exact
// product or quotient does not cover. Out of line, so that its buffer and calls stay
// off the common path.
[[gnu::noinline]] bool read_back_text(Decimal trial, bool negative, double& number) noexcept {
  // "-", at most 17 digits, then "e", a sign and at most three digits.
  char text[28];
  char* const exponent_room = text + sizeof text - 5;
  char* out = text;
  if (negative) *out++ = '-';
  out = std::to_chars(out, exponent_room, trial.digits).ptr;
  *out++ = 'e';
  out = std::to_chars(out, text + sizeof text, trial.exponent).ptr;
  return read_back(std::string_view(text, static_cast<std::size_t>(out - text)), number);
}

// The number a trial's text reads back as, from its decimal rather than from the
// text: by one exact product or quotient where its digits and exponent allow (after
// dropping trailing zeros where that brings them in), which is the correctly
// rounded value of the decimal, as reading its text would give; else from its
// shortest text.
bool read_back(Decimal trial, bool negative, double& number) noexcept {
  if (trial.digits == 0) {
    number = negative ? -0.0 : 0.0;
    return true;
  }
  std::optional<double> magnitude = numtext::scaled_once<double>(trial.digits, trial.exponent);
  if (!magnitude) {
    for (; trial.digits % 10 == 0; trial.digits /= 10)
      ++trial.exponent;
    magnitude = numtext::scaled_once<double>(trial.digits, trial.exponent);
    if (!magnitude) return read_back_text(trial, negative, number);
  }
  number = negative ? -*magnitude : *magnitude;
  return true;
}

template <class Real>
double read_back_difference(Real value, double number) noexcept {
  if constexpr (std::is_same_v<Real, float>) {
    // A float reads back as the float nearest the number: the two floats are compared.
    return std::fabs(static_cast<double>(value) -
                     static_cast<double>(numtext::narrowed<float>(number)));
  } else {
    return std::fabs(value - number);
  }
}

// The count, known without a trial, for a double below 10^6 in the f style whose 16
// digits end within 8 decimals: the count p that keeps the last nonzero one. A
// trial with fewer decimals drops a nonzero digit, so its decimal lies at least
// 10^-8 from the 16 digits; these lie within 10^-10 of the value, and a decimal
// below 10^6 reads back within 2^-53 of itself (below 1.2e-10): its number is more
// than 1e-9 from the value, and the trial fails. The trial with p decimals keeps
// the 16 digits whole, and its number lies within 1.7e-10 of the value: it passes.
template <class Real>
std::optional<std::int16_t> count_without_trials(numtext::RealStyle style,
                                                 numtext::Significant first) noexcept {
  if (!std::is_same_v<Real, double> || style != numtext::RealStyle::fixed || first.is_zero() ||
      first.exponent > 5) {
    return std::nullopt;
  }
  const int last_nonzero_place =
      numtext::digits_to_last_nonzero(first.significand) - 1 - first.exponent;
  if (last_nonzero_place < 0 || last_nonzero_place > 8) return std::nullopt;
  return static_cast<std::int16_t>(last_nonzero_place);
}

// Each trial writes the value with a number of decimals and reads the text back.
// The first rounding of the text, to 16 significant digits, is the same for every
// trial, so it is done once; a trial is only the second rounding of those digits,
// on their integer.
template <class Real>
std::int16_t search_decimals(Real value, char letter) noexcept {
  if (!std::isfinite(value)) return 0;
  const auto wide = static_cast<double>(value);
  const numtext::Significant first = numtext::round_to_significant(std::fabs(wide));
  const numtext::RealStyle style = numtext::letter_meaning(letter).style;
  if (const std::optional<std::int16_t> known = count_without_trials<Real>(style, first)) {
    return *known;
  }
  const bool negative = numtext::is_written_negative(wide);
  // Trials with the same decimal read back the same: each decimal is read once.
  Decimal last{};
  bool tried = false;
  bool last_passed = false;
  for (std::int16_t decimals = 0; decimals <= kMostDecimals; ++decimals) {
    // The digits the formatter keeps for the letter, as the trial's text shows them.
    const int kept = numtext::kept_digit_count(style, decimals, first.exponent);
    const Decimal trial = numtext::round_to_decimal(first, kept);
    if (!tried || trial.digits != last.digits || trial.exponent != last.exponent) {
      double number = 0;
      tried = true;
      last = trial;
      last_passed =
          read_back(trial, negative, number) && read_back_difference(value, number) < kTolerance;
    }
    if (last_passed) return decimals;
    // From the trial that keeps all 16 digits on, every trial has its decimal.
    if (kept >= numtext::kSignificantDigits) return kNdpNoneReadsBack;
  }
  return kNdpNoneReadsBack;
}

}  // namespace

std::int16_t fewest_decimals(std::int8_t code, const void* value, char letter) noexcept {
  if (value == nullptr || !numtext::is_real_letter(letter)) return 0;
  return with_real_variable(code, value,
                            [letter](auto real) { return search_decimals(real, letter); });
}

std::int16_t fewest_decimals(float value, char letter) noexcept {
  return search_decimals(value, letter);
}
std::int16_t fewest_decimals(double value, char letter) noexcept {
  return search_decimals(value, letter);
}

}  // namespace dialog
