// SPDX-License-Identifier: MIT
// One text question of the kit asked twice, for the end-to-end tests of the keys at a
// terminal: the first reply is there for Up to recall at the second, whose reply is
// then shown as it was read.
#include "dialog/dialog.h"

int main() {
  char earlier[40] = "none";
  char reply[40] = "none";
  dialog::vin("Reply", earlier, "s", 0.0, "");
  dialog::vin("Reply", reply, "s", 0.0, "");
  dialog::vpr("reply", reply, "s\n");
  return 0;
}
