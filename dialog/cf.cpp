#include <string_view>

#include "console/output.h"
#include "dialog/dialog.h"
#include "dialog/kit_support.h"

namespace dialog {

std::int8_t type_code(std::string_view format) noexcept {
  const auto holds = [format](std::string_view letters) {
    return format.find_first_of(letters) != std::string_view::npos;
  };

  // Every letter of the format counts, wherever it stands: literal words included.
  if (holds("c")) return kCharacter;
  if (holds("s")) return kText;

  int code = -1;
  if (holds("di")) code = kInt;
  if (holds("u")) code = kUnsigned;
  if (holds(kRealLetters)) code = kFloat;
  if (holds("h")) code -= 2;
  if (holds("lL")) code += code == kFloat ? 1 : 2;

  return static_cast<std::int8_t>(code);
}

std::int8_t cf(const char* fmt) {
  const std::int8_t code = type_code(text_or_empty(fmt));
  if (code < 0) console::write_line("cf ERROR");
  return code;
}

}  // namespace dialog
