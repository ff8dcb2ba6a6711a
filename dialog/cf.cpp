#include <string_view>

#include "console/output.h"
#include "dialog/dialog.h"
#include "dialog/kit_support.h"

namespace dialog {

namespace {

// The letters the classification tests, each as the bit it sets when present.
constexpr unsigned kC = 1u << 0;
constexpr unsigned kS = 1u << 1;
constexpr unsigned kDI = 1u << 2;
constexpr unsigned kU = 1u << 3;
constexpr unsigned kReal = 1u << 4;
constexpr unsigned kH = 1u << 5;
constexpr unsigned kLOrCapitalL = 1u << 6;

constexpr unsigned letter_bit(char c) noexcept {
  switch (c) {
    case 'c':
      return kC;
    case 's':
      return kS;
    case 'd':
    case 'i':
      return kDI;
    case 'u':
      return kU;
    case 'h':
      return kH;
    case 'l':
    case 'L':
      return kLOrCapitalL;
    default:
      return console::is_real_letter(c) ? kReal : 0u;
  }
}

}  // namespace

std::int8_t type_code(std::string_view format) noexcept {
  // Every letter of the format counts, wherever it stands: literal words included.
  // One pass notes which letters it holds; the rules then look at the set.
  unsigned held = 0;
  for (const char c : format)
    held |= letter_bit(c);
  const auto holds = [held](unsigned letters) { return (held & letters) != 0; };

  if (holds(kC)) return kCharacter;
  if (holds(kS)) return kText;

  int code = -1;
  if (holds(kDI)) code = kInt;
  if (holds(kU)) code = kUnsigned;
  if (holds(kReal)) code = kFloat;
  if (holds(kH)) code -= 2;
  if (holds(kLOrCapitalL)) code += code == kFloat ? 1 : 2;

  return static_cast<std::int8_t>(code);
}

std::int8_t cf(const char* fmt) {
  const std::int8_t code = type_code(text_or_empty(fmt));
  if (code < 0) console::write_text(kCfErrorLine);
  return code;
}

}  // namespace dialog
