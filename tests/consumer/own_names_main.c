// SPDX-License-Identifier: MIT
/* A shop program with functions named cf, ndp and vin of its own (own_names.c) that
   displays with the kit: the kit's display still classifies the format and finds the
   decimals as the kit does. It ends with status 1 when its own functions are not the
   ones it calls. */
#include <dialog/dialog.h>

int own_answer(void);

int main(void) {
  double flats = 0.1875;
  int16_t sides = 8;
  vpr("flats", &flats, "lf\n");
  vpr("sides", &sides, "d\n");
  return own_answer() == 2017 ? 0 : 1;
}
