// SPDX-License-Identifier: MIT
// Prints what the formatter's two logarithm formulas give over the range it uses
// them on, for scripts/make_powers_of_ten.py --check-formulas to hold against
// exact integers: "decade E D" for each binary exponent E of a double's leading bit,
// "log2 K Q" for each power of ten K of the table.
#include <cstdio>

#include "numtext/decimal_digits.h"
#include "numtext/powers_of_ten.h"

int main() {
  for (int e = -1074; e <= 1023; ++e)
    std::printf("decade %d %d\n", e, numtext::detail::floor_log10_of_power_of_two(e));
  for (int k = numtext::detail::kSmallestPowerOfTen; k <= numtext::detail::kLargestPowerOfTen; ++k)
    std::printf("log2 %d %d\n", k, numtext::detail::floor_log2_of_power_of_ten(k));
  return 0;
}
