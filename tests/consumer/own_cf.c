/* A program's own function named cf, which has nothing to do with the kit's: the
   kit must neither define it a second time at the link nor call it. */
int cf(int inches);

int cf(int inches) {
  return inches * 1000;
}

int thousandths(int inches) {
  return cf(inches);
}
