// SPDX-License-Identifier: MIT
// vin_reply, the kit's API for what became of the last reply, alone in its object file:
// see dialog/CMakeLists.txt for why each routine of the API forwards from a file of its
// own. The console keeps the outcome that the last question recorded.
#include <cstdint>

#include "dialog/dialog.h"
#include "terminal/console.h"

namespace dialog {

std::int8_t vin_reply() {
  return terminal::console().last_reply;
}

}  // namespace dialog
