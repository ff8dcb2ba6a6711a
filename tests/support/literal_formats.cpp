// SPDX-License-Identifier: MIT
// Literal formats as a program writes them, one chosen by LITERAL_FORMAT_CASE: case 0
// holds only formats that meet their values and must compile; every other case holds
// one that does not and must be refused when the program is built
// (tests/literal_formats_check.sh compiles each and reads the compiler's reason).
#include <array>
#include <cstdint>

#include "numtext/format.h"

namespace {

// A literal format kept in a table, as the calculator keeps its result lines.
struct Line {
  numtext::format_string<double> text;
};
constexpr Line kLine{"\nRequired collet bore diameter = %.4lf in\n"};

}  // namespace

int main() {
  std::array<char, 64> out;
  const std::int16_t sides = 6;
  const std::int32_t whole = 3;
  const double bore = 0.1875;
#if LITERAL_FORMAT_CASE == 0
  numtext::format(out, "%d-sided", sides);
  numtext::format(out, "%ld/%ld %%", whole, whole);
  numtext::format(out, "%-8s|%c|%u", "in", 'x', std::uint16_t{7});
  numtext::format(out, kLine.text, bore);
  numtext::format(out, numtext::runtime_format("%d"), bore);  // told when it runs
#elif LITERAL_FORMAT_CASE == 1
  numtext::format(out, "%d", bore);  // an integer conversion given a real
#elif LITERAL_FORMAT_CASE == 2
  numtext::format(out, "%ld", sides);  // a 32-bit conversion given a 16-bit integer
#elif LITERAL_FORMAT_CASE == 3
  numtext::format(out, "%.4f in", "0.1875");  // a real conversion given a text
#elif LITERAL_FORMAT_CASE == 4
  numtext::format(out, "%q", sides);  // no such conversion
#elif LITERAL_FORMAT_CASE == 5
  numtext::format(out, "%d of %d", sides);  // a conversion with no value
#elif LITERAL_FORMAT_CASE == 6
  numtext::format(out, "%d sides", sides, whole);  // a value no conversion takes
#elif LITERAL_FORMAT_CASE == 7
  constexpr Line kWrong{"%ld"};  // a table's format is checked too
  numtext::format(out, kWrong.text, bore);
#endif
  return static_cast<int>(out[0]);
}
