// SPDX-License-Identifier: MIT
/* A program's own function under one of the kit's names (OWN_NAME, given when this is
   compiled), which has nothing to do with the kit's routine of that name. */
#ifndef OWN_NAME
#error "compile with -DOWN_NAME=one of the kit's names"
#endif

int OWN_NAME(int inches);

int OWN_NAME(int inches) {
  return inches * 1000;
}

int own_answer(void) {
  return OWN_NAME(2);
}
