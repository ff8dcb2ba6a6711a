// SPDX-License-Identifier: MIT
/* Does nothing: what a C program costs before and after main. */
int main(void) {
  return 0;
}
