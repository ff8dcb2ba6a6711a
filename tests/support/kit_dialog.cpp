// SPDX-License-Identifier: MIT
// A dialog of the kit's own questions, for the end-to-end tests that type at it on a
// terminal: a default whose format ends its line, a unit beyond ASCII, and a text.
// It then shows what each question stored.
#include "dialog/dialog.h"

int main() {
  double depth = 0;
  double width = 0;
  char name[40] = "part";
  dialog::vin("Depth", &depth, "lf\n", 2.5, "in");
  dialog::vin("Width", &width, "lf", 1.5, "\xc2\xb5m");
  dialog::vin("Name", name, "s", 0.0, "");
  dialog::vpr("depth", &depth, "lf\n");
  dialog::vpr("width", &width, "lf\n");
  dialog::vpr("name", name, "s\n");
  return 0;
}
