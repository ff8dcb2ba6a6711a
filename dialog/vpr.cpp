// SPDX-License-Identifier: MIT
// vpr: one value's display, its first text and the stages after it.
#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

#include "dialog/dialog.h"
#include "dialog/display_stages.h"
#include "dialog/kit_support.h"
#include "numtext/format.h"

namespace dialog {
namespace {

// The first text of the value: the caller's format when it holds "%"; otherwise
// "%" before its letters, and for a real the decimals ndp finds, as "%.4lf" for
// "lf" or "Lf" (what a bare real format holds before its conversion letter is not
// carried over), built as a conversion rather than as a format text. Any completed
// format has room for kLongestWorkFormat characters. The conversion the format was
// read with is formatted as it stands, with the text after it; only a complete
// format with text before its conversion is formatted from its text.
numtext::FormatResult first_text(std::span<char> out_text, const KitFormat& format,
                                 const void* value) noexcept {
  constexpr numtext::FormatResult kTooLong{.error = numtext::FormatError::too_long};
  const numtext::Arg variable =
      with_variable(format.code, value, [](auto loaded) { return numtext::make_arg(loaded); });
  const std::string_view text = format.text;
  if (format.holds_percent || !is_real(format.code)) {
    // The caller's format, or "%" and its letters.
    const std::size_t completed_size = format.holds_percent ? text.size() : 1 + text.size();
    if (completed_size > detail::kLongestWorkFormat) return kTooLong;
    // No conversion the formatter serves; for a complete format, also one that
    // converts nothing ("%%d" is the text "%d"), which would show no value.
    if (!format.conversion) {
      out_text[0] = '\0';
      return {.error = numtext::FormatError::bad_format};
    }
    if (format.conversion_at != 0) {
      return numtext::format_to(out_text, text, std::span(&variable, 1));
    }
    return numtext::format_to(out_text, *format.conversion, variable,
                              text.substr(format.after_conversion));
  }

  const std::int16_t decimals = fewest_decimals(format.code, value, format.real_letter());
  // "%.", the count, "l" for a double, the letter and the text after it.
  const bool double_value = format.code == kDouble;
  const std::string_view trailing = format.after_real_letter();
  const std::size_t completed_size =
      detail::precision_prefix_size(decimals, double_value) + 1 + trailing.size();
  if (completed_size > detail::kLongestWorkFormat) return kTooLong;
  const numtext::Conversion conversion =
      numtext::make_conversion({.precision = decimals,
                                .size_prefix = double_value ? 'l' : '\0',
                                .letter = format.real_letter()});
  return numtext::format_to(out_text, conversion, variable, trailing);
}

}  // namespace

namespace detail {

RenderedValue render_value(std::span<char, kOutTextSize> out_text, const KitFormat& format,
                           const void* value) noexcept {
  if (!names_a_type(format.code) || value == nullptr) return {};

  numtext::FormatResult text = first_text(out_text, format, value);
  if (!text) return {};

  if (is_real(format.code)) {
    rewrite_in_engineering(out_text, format, value, text);
    if (!text) return {};
  }

  std::size_t size = text.size;
  if (format.code > kUnsignedShort &&
      !group_digits(out_text, size, text.int_digits_begin, text.int_digits_end)) {
    return {};
  }

  const std::string_view shown(out_text.data(), size);
  const bool newline = format.holds_newline && shown.find('\n') == std::string_view::npos;
  return {.shown = true, .size = size, .newline = newline};
}

}  // namespace detail

}  // namespace dialog
