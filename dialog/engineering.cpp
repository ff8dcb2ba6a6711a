#include <cmath>
#include <cstring>

#include "dialog/dialog.h"
#include "dialog/display_stages.h"
#include "dialog/kit_support.h"

namespace dialog::detail {
namespace {

// 10 to the 308th is the largest power of ten a double holds. A subnormal double
// needs more than that to reach a mantissa of 1 or above, so it is scaled in two
// steps, neither of which overflows.
constexpr int kLargestPowerOfTen = 308;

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
  if (negated > kLargestPowerOfTen) {
    scaled *= std::pow(10.0, kLargestPowerOfTen);
    scaled *= std::pow(10.0, negated - kLargestPowerOfTen);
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
console::FormatResult write_engineering(std::span<char> out_text, std::span<char> work_fmt,
                                        Real value, const char* type_format,
                                        std::string_view trailing) noexcept {
  const Engineering<Real> engineering = scale(value);
  const std::int16_t decimals = fewest_decimals(engineering.mantissa, 'f');

  // e.g. "%.6lf E%-d in": the mantissa with its decimals, " E", the exponent with
  // no sign for positive values and no padding, then the caller's trailing text.
  const console::FormatResult built =
      console::format(work_fmt, "%%.%d%s E%%-d%s", decimals, type_format, trailing);
  if (!built) return built;
  return console::format(out_text, std::string_view(work_fmt.data(), built.size),
                         engineering.mantissa, engineering.exponent);
}

}  // namespace

Engineering<double> to_engineering(double value) noexcept {
  return scale(value);
}
Engineering<float> to_engineering(float value) noexcept {
  return scale(value);
}

console::FormatResult rewrite_in_engineering(std::span<char> out_text, std::span<char> work_fmt,
                                             std::int8_t code, const void* value,
                                             std::string_view trailing,
                                             const console::FormatResult& first) noexcept {
  const std::string_view first_text(out_text.data(), first.size);
  if (!is_real(code) || first_text.find_first_of("eE") == std::string_view::npos) return first;

  // The rewrite works from the stored value, not from the first text.
  if (code == kFloat) {
    float real;
    std::memcpy(&real, value, sizeof real);
    if (!std::isfinite(real)) return first;
    return write_engineering(out_text, work_fmt, real, "f", trailing);
  }
  double real;
  std::memcpy(&real, value, sizeof real);
  if (!std::isfinite(real)) return first;
  return write_engineering(out_text, work_fmt, real, "lf", trailing);
}

}  // namespace dialog::detail
