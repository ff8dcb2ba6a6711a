#include <cmath>
#include <cstring>
#include <type_traits>

#include "console/format.h"
#include "console/read_real.h"
#include "dialog/dialog.h"
#include "dialog/kit_support.h"
#include "dialog/real_conversions.h"

namespace dialog {
namespace {

constexpr std::int16_t kMostDecimals = 9;
constexpr std::int16_t kNoCountPasses = 10;
constexpr double kTolerance = 1e-9;

// Room for any double under "%.9lf": 309 integer digits, a sign, the point and nine
// decimals, so that no trial is ever refused for its size.
constexpr std::size_t kTrialTextSize = 400;
constexpr std::size_t kTrialFormatSize = 8;  // "%.9lf" and its terminator

// The number a trial text reads back as; false for a text beyond the range of a
// double, which cannot give the value back.
bool read_back(std::string_view text, double& number) noexcept {
  const console::RealRead read = console::read_real(text, number);
  return read.length != 0 && read.length == text.size() && !read.overflow;
}

template <class Real>
double read_back_difference(Real value, double number) noexcept {
  if constexpr (std::is_same_v<Real, float>) {
    // A float reads back as the float nearest the number: the two floats are compared.
    return std::fabs(static_cast<double>(value) - static_cast<double>(nearest_float(number)));
  } else {
    return std::fabs(value - number);
  }
}

template <class Real>
std::int16_t fewest_decimals(Real value, const char* size_prefix, char letter) noexcept {
  if (!std::isfinite(value)) return 0;
  for (std::int16_t decimals = 0; decimals <= kMostDecimals; ++decimals) {
    char trial_fmt[kTrialFormatSize];
    const console::FormatResult built =
        console::format(trial_fmt, "%%.%d%s%c", decimals, size_prefix, letter);
    char trial[kTrialTextSize];
    const console::FormatResult text =
        console::format(trial, std::string_view(trial_fmt, built.size), value);
    double number = 0;
    if (!built || !text || !read_back(std::string_view(trial, text.size), number)) continue;
    if (read_back_difference(value, number) < kTolerance) return decimals;
  }
  return kNoCountPasses;
}

}  // namespace

std::int16_t ndp(const void* value, const char* fmt) {
  const std::int8_t code = cf(fmt);
  const std::string_view format = text_or_empty(fmt);
  const std::size_t letter_at = real_letter_at(format);
  if (value == nullptr || letter_at == std::string_view::npos) return 0;
  const char letter = format[letter_at];

  if (code == kFloat) {
    float real;
    std::memcpy(&real, value, sizeof real);
    return fewest_decimals(real, "", letter);
  }
  double real;
  std::memcpy(&real, value, sizeof real);
  return fewest_decimals(real, code == kDouble ? "l" : "", letter);
}

}  // namespace dialog
