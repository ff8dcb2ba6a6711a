#include <algorithm>
#include <cstring>
#include <span>
#include <string_view>

#include "console/format.h"
#include "console/output.h"
#include "dialog/dialog.h"
#include "dialog/display_stages.h"
#include "dialog/kit_support.h"

namespace dialog {
namespace {

// Reads the caller's variable in its exact width.
template <class T>
T load(const void* value) noexcept {
  T loaded;
  std::memcpy(&loaded, value, sizeof loaded);
  return loaded;
}

// The output format: the caller's own when it holds "%"; otherwise "%" before its
// letters, and for a real the decimals ndp finds, as "%.4lf" for "lf" or "Lf". What
// a bare real format holds before its conversion letter is not carried over.
console::FormatResult complete_format(std::span<char> work_fmt, std::int8_t code, const void* value,
                                      std::string_view format) noexcept {
  if (format.find('%') != std::string_view::npos) return console::format(work_fmt, "%s", format);
  if (!is_real(code)) return console::format(work_fmt, "%%%s", format);

  const std::string_view from_letter = format.substr(real_letter_at(format));
  const std::int16_t decimals = fewest_decimals(code, value, from_letter.front());
  return console::format(work_fmt, "%%.%d%s%s", decimals, code == kDouble ? "l" : "", from_letter);
}

// The first text of the value, with what the code says the variable holds.
console::FormatResult format_value(std::span<char> out_text, std::string_view work_fmt,
                                   std::int8_t code, const void* value) noexcept {
  switch (code) {
    case kCharacter:
      return console::format(out_text, work_fmt, load<char>(value));
    case kText:
      return console::format(out_text, work_fmt, static_cast<const char*>(value));
    case kShort:
    case kInt:
      return console::format(out_text, work_fmt, load<std::int16_t>(value));
    case kUnsignedShort:
    case kUnsigned:
      return console::format(out_text, work_fmt, load<std::uint16_t>(value));
    case kLong:
      return console::format(out_text, work_fmt, load<std::int32_t>(value));
    case kUnsignedLong:
      return console::format(out_text, work_fmt, load<std::uint32_t>(value));
    case kFloat:
      return console::format(out_text, work_fmt, load<float>(value));
    default:
      return console::format(out_text, work_fmt, load<double>(value));
  }
}

}  // namespace

namespace detail {

RenderedValue render_value(std::span<char, kOutTextSize> out_text, std::int8_t code,
                           const void* value, const char* fmt) noexcept {
  if (!names_a_type(code) || value == nullptr) return {};

  char work_fmt[kWorkFormatSize];
  const console::FormatResult completed =
      complete_format(work_fmt, code, value, text_or_empty(fmt));
  if (!completed) return {};
  console::FormatResult text =
      format_value(out_text, std::string_view(work_fmt, completed.size), code, value);
  if (!text) return {};

  if (is_real(code)) {
    const std::string_view format = text_or_empty(fmt);
    const std::string_view trailing = format.substr(real_letter_at(format) + 1);
    text = rewrite_in_engineering(out_text, work_fmt, code, value, trailing, text);
    if (!text) return {};
  }

  std::size_t size = text.size;
  if (code > kUnsignedShort &&
      !group_digits(out_text, size, text.int_digits_begin, text.int_digits_end)) {
    return {};
  }

  const std::string_view shown(out_text.data(), size);
  const bool newline = text_or_empty(fmt).find('\n') != std::string_view::npos &&
                       shown.find('\n') == std::string_view::npos;
  return {.shown = true, .size = size, .newline = newline};
}

}  // namespace detail

void vpr(const char* name, const void* value, const char* fmt) {
  const std::int8_t code = cf(fmt);
  char out_text[detail::kOutTextSize];
  const detail::RenderedValue rendered = detail::render_value(out_text, code, value, fmt);
  // Nothing is written before the whole text stands: a refusal shows nothing else.
  if (!rendered.shown) return console::write_line(detail::kRefusal);

  // The label, the text and its newline go to the console as one text.
  const std::string_view shown(out_text, rendered.size);
  const std::string_view newline = rendered.newline ? "\n" : "";
  const std::string_view label = text_or_empty(name);
  if (label.empty()) return console::write_texts({shown, newline});
  console::write_texts({label, " = ", shown, newline});
}

}  // namespace dialog
