// SPDX-License-Identifier: MIT
// cf, the kit's API for classifying a format, alone in its object file: see
// dialog/CMakeLists.txt for why each routine of the API forwards from a file of its own.
#include <cstdint>

#include "dialog/dialog.h"
#include "dialog/kit_support.h"

namespace dialog {

std::int8_t cf(const char* fmt) {
  return classify(text_or_empty(fmt)).code;
}

}  // namespace dialog
