// SPDX-License-Identifier: MIT
// dialog_output_lost, the kit's API for whether its writes arrived, alone in its object
// file: see dialog/CMakeLists.txt for why each routine of the API forwards from a file
// of its own.
#include <cstdint>

#include "dialog/dialog.h"
#include "terminal/output.h"

namespace dialog {

std::int8_t dialog_output_lost() {
  return terminal::output_failed() ? 1 : 0;
}

}  // namespace dialog
