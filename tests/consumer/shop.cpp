// SPDX-License-Identifier: MIT
// A shop library of the consumer's own, shared, that asks with the kit: the same
// dialog as ask.c, from C++.
#include <dialog/dialog.h>

#include <cstdint>
#include <iostream>

__attribute__((visibility("default"))) void ask_stock() {
  std::int16_t sides = 0;
  double flats = 0;
  std::int32_t count = 1234567;
  dialog::vin("Number of stock polygon sides", &sides, "d", 6, "");
  dialog::vin("Stock across flats dimension", &flats, "lf", 0.1875, "in");
  // The library's own text, through the standard streams, between the kit's.
  std::cout << "\nRead by the kit:\n";
  dialog::vpr("sides", &sides, "d\n");
  dialog::vpr("flats", &flats, "lf\n");
  dialog::vpr("count", &count, "ld\n");
}
