// SPDX-License-Identifier: MIT
/* A shop program in plain C99 that asks with the kit: the number of sides (or a
   shape's name) and the stock's across-flats dimension, then shows them and a grouped
   count. It ends with status 1 when the header's type codes are not the codes cf
   gives, with status 2 when a reply was not read whole, and with status 3 when the
   kit's text did not reach the screen. */
#include <dialog/dialog.h>
#include <stdio.h>

static int codes_agree(void) {
  static const struct {
    const char* fmt;
    int code;
  } expected[] = {
      {"c", DIALOG_CHARACTER}, {"s", DIALOG_TEXT},
      {"hd", DIALOG_SHORT},    {"hu", DIALOG_UNSIGNED_SHORT},
      {"d", DIALOG_INT},       {"u", DIALOG_UNSIGNED},
      {"ld", DIALOG_LONG},     {"lu", DIALOG_UNSIGNED_LONG},
      {"f", DIALOG_FLOAT},     {"lf", DIALOG_DOUBLE},
  };
  size_t i;
  for (i = 0; i < sizeof expected / sizeof expected[0]; ++i) {
    if (cf(expected[i].fmt) != expected[i].code) {
      fprintf(stderr, "cf(\"%s\") is not %d\n", expected[i].fmt, expected[i].code);
      return 0;
    }
  }
  return 1;
}

int main(void) {
  int16_t sides = 0;
  double flats = 0;
  int32_t count = 1234567;
  static const struct vin_name shapes[] = {{"square", 4}, {"hex", 6}};
  if (!codes_agree()) return 1;
  vin_names("Number of stock polygon sides", &sides, "d", 6, "", shapes, 2);
  if (vin_reply() != DIALOG_REPLY_READ_WHOLE) return 2;
  vin("Stock across flats dimension", &flats, "lf", 0.1875, "in");
  if (vin_reply() != DIALOG_REPLY_READ_WHOLE) return 2;
  /* The program's own text, through the C library's buffer, between the kit's. */
  printf("\nRead by the kit:\n");
  vpr("sides", &sides, "d\n");
  vpr("flats", &flats, "lf\n");
  vpr("count", &count, "ld\n");
  return dialog_output_lost() ? 3 : 0;
}
