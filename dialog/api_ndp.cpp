// SPDX-License-Identifier: MIT
// ndp, the kit's API for the decimal-place search, alone in its object file: see
// dialog/CMakeLists.txt for why each routine of the API forwards from a file of its own.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dialog/dialog.h"
#include "dialog/kit_support.h"

namespace dialog {

std::int16_t ndp(const void* value, const char* fmt) {
  const FormatLetters format = classify(text_or_empty(fmt));
  if (format.real_letter_at == std::string_view::npos) return 0;
  return fewest_decimals(format.code, value, format.real_letter());
}

}  // namespace dialog
