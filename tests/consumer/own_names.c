// SPDX-License-Identifier: MIT
/* A program's own functions named as the kit's cf, ndp and vin are, which have
   nothing to do with the kit's: the kit must neither define them a second time at
   the link nor call them. */
int cf(int inches);
int ndp(int sides);
void vin(void);

static int vin_calls = 0;

int cf(int inches) {
  return inches * 1000;
}
int ndp(int sides) {
  return 2 * sides;
}
void vin(void) {
  ++vin_calls;
}

/* 2000 + 16 + 1 when the program's own three are the ones called, once each. */
int own_answer(void) {
  vin();
  return cf(2) + ndp(8) + vin_calls;
}
