/* A shop program with a function named cf of its own (own_cf.c) that displays with
   the kit: the kit's display still classifies the format as the kit does. It ends
   with status 1 when its own cf is not the one it calls. */
#include <dialog/dialog.h>

int thousandths(int inches);

int main(void) {
  double flats = 0.1875;
  int16_t sides = 8;
  if (thousandths(2) != 2000) return 1;
  vpr("flats", &flats, "lf\n");
  vpr("sides", &sides, "d\n");
  return 0;
}
