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
// format has room for kLongestWorkFormat characters.
numtext::FormatResult first_text(std::span<char> out_text, std::int8_t code, const void* value,
                                 std::string_view format) noexcept {
  constexpr numtext::FormatResult kTooLong{.error = numtext::FormatError::too_long};
  const numtext::Arg variable =
      with_variable(code, value, [](auto loaded) { return numtext::make_arg(loaded); });
  if (format_holds(format, '%')) {
    if (format.size() > detail::kLongestWorkFormat) return kTooLong;
    // A format that converts nothing ("%%d" is the text "%d") would show no value.
    if (!numtext::first_conversion(format)) {
      out_text[0] = '\0';
      return {.error = numtext::FormatError::bad_format};
    }
    return numtext::format_to(out_text, format, std::span(&variable, 1));
  }
  if (!is_real(code)) {
    // "%" and the letters: the conversion they spell, then the text after it.
    if (1 + format.size() > detail::kLongestWorkFormat) return kTooLong;
    std::size_t end = 0;
    const std::optional<numtext::Conversion> conversion = numtext::read_conversion(format, end);
    if (!conversion) {
      out_text[0] = '\0';
      return {.error = numtext::FormatError::bad_format};
    }
    return numtext::format_to(out_text, *conversion, variable, format.substr(end));
  }

  const std::string_view from_letter = format.substr(real_letter_at(format));
  const std::int16_t decimals = fewest_decimals(code, value, from_letter.front());
  // "%.", the count, "l" for a double, the letter and the text after it.
  const std::size_t completed_size =
      detail::precision_prefix_size(decimals, code == kDouble) + from_letter.size();
  if (completed_size > detail::kLongestWorkFormat) return kTooLong;
  const numtext::Conversion conversion{
      .precision = decimals, .size = code == kDouble ? 'l' : '\0', .letter = from_letter.front()};
  return numtext::format_to(out_text, conversion, variable, from_letter.substr(1));
}

}  // namespace

namespace detail {

RenderedValue render_value(std::span<char, kOutTextSize> out_text, std::int8_t code,
                           const void* value, const char* fmt) noexcept {
  if (!names_a_type(code) || value == nullptr) return {};

  const std::string_view format = text_or_empty(fmt);
  numtext::FormatResult text = first_text(out_text, code, value, format);
  if (!text) return {};

  if (is_real(code)) {
    const std::string_view trailing = format.substr(real_letter_at(format) + 1);
    rewrite_in_engineering(out_text, code, value, trailing, text);
    if (!text) return {};
  }

  std::size_t size = text.size;
  if (code > kUnsignedShort &&
      !group_digits(out_text, size, text.int_digits_begin, text.int_digits_end)) {
    return {};
  }

  const std::string_view shown(out_text.data(), size);
  const bool newline = format_holds(format, '\n') && shown.find('\n') == std::string_view::npos;
  return {.shown = true, .size = size, .newline = newline};
}

}  // namespace detail

}  // namespace dialog
