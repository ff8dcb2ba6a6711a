// SPDX-License-Identifier: MIT
// vin_names, the kit's API for asking one value that may be given by a name, alone in
// its object file: see dialog/CMakeLists.txt for why each routine of the API forwards
// from a file of its own.
#include <cstddef>

#include "dialog/dialog.h"
#include "dialog/kit_support.h"

namespace dialog {

void vin_names(const char* prompt, void* value, const char* fmt, double dflt, const char* unit,
               const vin_name* names, std::size_t count) {
  ask_question(prompt, value, fmt, dflt, unit, names, count);
}

}  // namespace dialog
