// SPDX-License-Identifier: MIT
// vin_reply, the kit's API for what became of the last reply, alone in its object file:
// see dialog/CMakeLists.txt for why each routine of the API forwards from a file of its
// own. The kit's state keeps the outcome that the last question recorded.
#include <cstdint>

#include "dialog/dialog.h"
#include "dialog/kit_state.h"

namespace dialog {

std::int8_t vin_reply() {
  return detail::kit_state().last_reply;
}

}  // namespace dialog
