// SPDX-License-Identifier: MIT
// vin, the kit's API for asking one value, alone in its object file: see
// dialog/CMakeLists.txt for why each routine of the API forwards from a file of its own.
#include "dialog/dialog.h"
#include "dialog/kit_support.h"

namespace dialog {

void vin(const char* prompt, void* value, const char* fmt, double dflt, const char* unit) {
  ask_question(prompt, value, fmt, dflt, unit, nullptr, 0);
}

}  // namespace dialog
