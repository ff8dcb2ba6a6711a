// SPDX-License-Identifier: MIT
#include "numtext/read_real.h"

#include <fast_float/fast_float.h>

#include <cmath>
#include <system_error>

namespace numtext {

namespace {

// Whether a number's text names an infinity rather than giving digits: after the
// sign a decimal number starts with a digit or the point.
bool names_infinity(std::string_view number) {
  if (number.starts_with('-')) number.remove_prefix(1);
  return !number.empty() && (number.front() == 'i' || number.front() == 'I');
}

template <class Real>
RealRead read(std::string_view text, Real& value) noexcept {
  // fast_float rounds to nearest on the number's exact decimal value, whatever the
  // rounding mode, and gives an infinity or a zero beyond either end of the range.
  Real number{};
  const auto [end, error] = fast_float::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc{}) return {};
  const auto length = static_cast<std::size_t>(end - text.data());
  value = number;
  return {length, std::isinf(number) && !names_infinity(text.substr(0, length))};
}

}  // namespace

RealRead read_real(std::string_view text, double& value) noexcept {
  return read(text, value);
}

RealRead read_real(std::string_view text, float& value) noexcept {
  return read(text, value);
}

}  // namespace numtext
