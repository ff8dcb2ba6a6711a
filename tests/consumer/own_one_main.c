// SPDX-License-Identifier: MIT
/* A shop program that has a function of its own under one of the kit's names
   (own_one.c, compiled with -DOWN_NAME=vin and -DOWN_vin, say) and calls every other
   routine of the kit: the link must take both, and each must be the one called. It
   reads the number of sides from standard input ("8") and writes "sides = 8" (with
   printf where the kit's vpr is the program's own name). Exit status: 1 when the
   program's own function is not the one called, 2 when one of the kit's routines
   does not answer as the kit does. */
#include <dialog/dialog.h>
#include <stdio.h>

int own_answer(void);

int main(void) {
  int16_t sides = 0;
  double flats = 0.1875;
#ifndef OWN_vin_names
  static const struct vin_name shapes[] = {{"hex", 6}};
  vin_names("Number of stock polygon sides", &sides, "d", 6, "", shapes, 1);
#else
  vin("Number of stock polygon sides", &sides, "d", 6, "");
#endif
#ifndef OWN_vin_reply
  if (vin_reply() != DIALOG_REPLY_READ_WHOLE) return 2;
#endif
#ifndef OWN_vin
  /* The input has ended: the question keeps its default. */
  vin("Stock across flats dimension", &flats, "lf", 0.1875, "in");
#endif
#ifndef OWN_vin_least
  double slot = 0.045;
  vin_least("Collet slot width", &slot, "lf", 0.045, "in", NULL, 0, 0);
  if (slot != 0.045) return 2;
#endif
#ifndef OWN_cf
  if (cf("lf") != DIALOG_DOUBLE) return 2;
#endif
#ifndef OWN_ndp
  if (ndp(&flats, "lf") != 4) return 2;
#endif
  printf("\n");
  fflush(stdout);
#ifndef OWN_vpr
  vpr("sides", &sides, "d\n");
#else
  printf("sides = %d\n", sides);
#endif
#ifndef OWN_dialog_output_lost
  if (dialog_output_lost()) return 2;
#endif
  return own_answer() == 2000 ? 0 : 1;
}
