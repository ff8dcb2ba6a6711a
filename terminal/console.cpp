// SPDX-License-Identifier: MIT
// The console's state, the one object of it; see console.h.
#include "terminal/console.h"

namespace terminal {
namespace {

Console the_console;

}  // namespace

Console& console() noexcept {
  return the_console;
}

}  // namespace terminal
