// SPDX-License-Identifier: MIT
// The kit's state, the one object of it; see kit_state.h.
#include "dialog/kit_state.h"

namespace dialog::detail {
namespace {

KitState the_kit_state;

}  // namespace

KitState& kit_state() noexcept {
  return the_kit_state;
}

}  // namespace dialog::detail
