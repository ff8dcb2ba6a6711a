// SPDX-License-Identifier: MIT
// vpr, the kit's API for displaying a value, alone in its object file: see
// dialog/CMakeLists.txt for why each routine of the API forwards from a file of its own.
#include <cstdint>
#include <string_view>

#include "dialog/dialog.h"
#include "dialog/display_stages.h"
#include "dialog/kit_support.h"
#include "terminal/output.h"

namespace dialog {

void vpr(const char* name, const void* value, const char* fmt) {
  const KitFormat format = read_format(text_or_empty(fmt));
  say_if_no_type(format.code);
  char out_text[detail::kOutTextSize];
  const detail::RenderedValue rendered = detail::render_value(out_text, format, value);
  // Nothing is written before the whole text stands: a refusal shows nothing else.
  if (!rendered.shown) return terminal::write_line(detail::kRefusal);

  // The label, the text and its newline go to the console as one text.
  const std::string_view shown(out_text, rendered.size);
  const std::string_view newline = rendered.newline ? "\n" : "";
  const std::string_view label = text_or_empty(name);
  if (label.empty()) return terminal::write_texts({shown, newline});
  terminal::write_texts({label, " = ", shown, newline});
}

}  // namespace dialog
