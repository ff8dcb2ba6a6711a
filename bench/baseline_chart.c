// SPDX-License-Identifier: MIT
/* The yardstick for the time of a bore chart: the chart `collet --chart --flats
   1/64:ROWS/64:1/64` writes (4, 6 and 8 sides, a 0.045 in slot; each size also in
   millimetres; a cell empty where the slots leave no jaw, and the note on it below
   a text chart), computed the same way and printed row by row with printf through
   stdout's own buffer, as a C program normally prints it. Its number texts are the
   C library's, which rounds ties of the binary value to even, so a size such as
   1/32 reads 0.0312 here and 0.0313 from collet: the bytes differ in such digits,
   never in their count.

     baseline_chart [--csv] ROWS */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const double kDegreeFactor = 0.017453292519943334;
static const int kSides[] = {4, 6, 8};
enum { kColumns = 3, kFinest = 128 };
static const double kSlot = 0.045;

/* The bore of collet's calculation: every step in the extended precision, rounded
   to double where it is stored. 0 where the slots leave no jaw: they must be
   narrower than the flats times the sine of the half angle. */
static double bore(int sides, double flats, double slot) {
  const double half_angle = (double)(180.0L / (long double)sides);
  const double c = cos((double)((long double)half_angle * kDegreeFactor));
  const double s = sin((double)((long double)half_angle * kDegreeFactor));
  if (!((long double)slot < (long double)flats * s)) return 0;
  const long double a = ((long double)slot * 0.25L) * (long double)slot;
  const long double d = ((long double)flats * 0.5L) / c - (((long double)slot * 0.5L) * s) / c;
  const double radicand = (double)(a + d * d);
  return (double)((long double)sqrt(radicand) * 2.0L);
}

static int gcd(int a, int b) {
  while (b != 0) {
    const int t = a % b;
    a = b;
    b = t;
  }
  return a;
}

/* The size as a reduced fraction of an inch ("3/16", "1 1/16"). */
static void fraction(double inches, char* out, size_t size) {
  const long parts = (long)(inches * kFinest);
  const long whole = parts / kFinest;
  int numerator = (int)(parts % kFinest);
  int denominator = kFinest;
  const int common = gcd(numerator, denominator);
  numerator /= common;
  denominator /= common;
  if (numerator == 0) {
    snprintf(out, size, "%ld", whole);
  } else if (whole == 0) {
    snprintf(out, size, "%d/%d", numerator, denominator);
  } else {
    snprintf(out, size, "%ld %d/%d", whole, numerator, denominator);
  }
}

int main(int argc, char** argv) {
  const int csv = argc > 1 && strcmp(argv[1], "--csv") == 0;
  const long rows = argc > 1 + csv ? atol(argv[1 + csv]) : 16;
  char text[32];
  char line[256];
  int i;
  int empty = 0;
  long row;

  if (csv) {
    printf("Across flats,Across flats (in),Across flats (mm),Slot (in)");
    for (i = 0; i < kColumns; ++i)
      printf(",Bore %d sides (in)", kSides[i]);
    printf("\r\n");
  } else {
    printf("Collet bore diameter in inches for a slot width of %g in\n", kSlot);
    printf("%-20s %9s", "Across flats (in)", "mm");
    for (i = 0; i < kColumns; ++i)
      printf(" %5d sides", kSides[i]);
    printf("\n");
  }
  for (row = 0; row < rows; ++row) {
    const double flats = (double)(row + 1) / 64;
    const double millimetres = (double)((long double)flats * 25.4L);
    fraction(flats, text, sizeof text);
    if (csv) {
      printf("%s,%.4f,%.3f,%g", text, flats, millimetres, kSlot);
      for (i = 0; i < kColumns; ++i) {
        const double d = bore(kSides[i], flats, kSlot);
        if (d > 0) {
          printf(",%.4f", d);
        } else {
          printf(",");
          empty = 1;
        }
      }
      printf("\r\n");
    } else {
      /* A row ends at its last bore: empty cells at its end leave no blanks. */
      int size = snprintf(line, sizeof line, "%-10s %9.4f %9.3f", text, flats, millimetres);
      int end = size;
      for (i = 0; i < kColumns; ++i) {
        const double d = bore(kSides[i], flats, kSlot);
        if (d > 0) {
          size += snprintf(line + size, sizeof line - (size_t)size, " %11.4f", d);
          end = size;
        } else {
          size += snprintf(line + size, sizeof line - (size_t)size, "%12s", "");
          empty = 1;
        }
      }
      printf("%.*s\n", end, line);
    }
  }
  if (empty) {
    static const char kNote[] =
        "Empty cells: 0.045 in slots leave no jaw on that stock; a slot must be narrower "
        "than across flats times sin(180 degrees / sides).";
    if (csv) {
      fprintf(stderr, "%s\n", kNote);
    } else {
      printf("\n%s\n", kNote);
    }
  }
  return fflush(stdout) == 0 ? 0 : 2;
}
