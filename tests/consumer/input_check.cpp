// SPDX-License-Identifier: MIT
// Built along with collet's sources, a shop program may also ask the terminal layer
// whether standard input was lost on the way: it ends with status 3 when it was.
#include <dialog/dialog.h>
#include <terminal/line_input.h>

#include <cstdint>

int main() {
  std::int16_t sides = 0;
  dialog::vin("Number of stock polygon sides", &sides, "d", 6, "");
  return terminal::input_lost() ? 3 : 0;
}
