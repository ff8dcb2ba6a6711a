// SPDX-License-Identifier: MIT
// The kit's own state: what its routines keep from one call to the next, apart from
// the console's, which the terminal layer keeps.
#pragma once

#include <cstdint>

#include "dialog/dialog.h"

namespace dialog::detail {

// A static object, made before main runs; a shared kit holds its own, which the
// caller reads through the kit's API (vin_reply()).
struct KitState {
  // What became of the last question's reply, as vin records it for vin_reply().
  std::int8_t last_reply = kReplyNotAsked;
};

// The kit's one KitState.
KitState& kit_state() noexcept;

}  // namespace dialog::detail
