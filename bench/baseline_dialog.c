// SPDX-License-Identifier: MIT
/* The smallest program that holds the calculator's dialog with plain stdio: three
   prompts with their defaults, three fgets/sscanf, the bore formula, one printf.
   It is the yardstick for the instruction count of a whole piped run of collet;
   its texts follow collet's, its number texts are the C library's own. */
#include <math.h>
#include <stdio.h>

static const double kDegreeFactor = 0.017453292519943334;

static void ask_int(const char* prompt, short* value) {
  char line[256];
  printf("%s [%d] ? ", prompt, *value);
  fflush(stdout);
  if (fgets(line, sizeof line, stdin) != NULL) sscanf(line, "%hd", value);
}

static void ask_double(const char* prompt, double* value) {
  char line[256];
  printf("%s [%g in] ? ", prompt, *value);
  fflush(stdout);
  if (fgets(line, sizeof line, stdin) != NULL) sscanf(line, "%lf", value);
}

int main(void) {
  short sides = 6;
  double flats = 0.1875;
  double slot = 0.045;

  puts("\nCYLINDRICAL COLLETS FOR POLYGONAL STOCK\n");
  ask_int("Number of stock polygon sides", &sides);
  ask_double("Stock across flats dimension", &flats);
  ask_double("Collet slot width", &slot);

  const double half_angle = 180.0 / sides;
  const double c = cos(half_angle * kDegreeFactor);
  const double s = sin(half_angle * kDegreeFactor);
  const double a = (slot * 0.25) * slot;
  const double d = (flats * 0.5) / c - ((slot * 0.5) * s) / c;
  const double bore = sqrt(a + d * d) * 2.0;

  printf("\nRequired collet bore diameter = %.4lf in\n", bore);
  return 0;
}
