// SPDX-License-Identifier: MIT
// A slow, exact model of the shop's number-text rule for the real conversions, which
// shares nothing with the formatter: the exact decimal value of a double comes from
// big-integer arithmetic (mantissa times a power of 2 or of 5), and the two
// roundings and the %f/%e/%g layouts are done on plain digit strings. The
// formatter's differential test and its differential fuzz target both compare
// against it.
#pragma once

#include <string>

namespace oracle {

// A positive magnitude as all its digits: digits[0].digits[1]... times 10^exponent.
struct Exact {
  std::string digits;
  int exponent = 0;
};

// Every digit of a finite, non-negative double.
Exact exact_decimal(double magnitude);

// A real conversion with a precision and no width: "%.4f", "%#.0e", "%.17G".
struct RealFormat {
  char conversion;  // e E f F g G
  int precision;
  bool alternate;  // the '#' flag

  std::string text() const;
};

// The text the rule gives for a finite value under `format`.
std::string real_text(double value, const RealFormat& format);

}  // namespace oracle
