// The collet calculator's dialog: asks for the stock and the slot, and writes the
// bore the collet needs to hold that stock.
#include "calc/session.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "calc/collet.h"
#include "console/format.h"
#include "console/line_input.h"
#include "console/output.h"
#include "dialog/dialog.h"

namespace {

// The job, for the whole run: the three answers, then what the calculation makes of them.
std::int16_t sides;  // number of sides of the stock polygon
double flats;        // across-flats dimension of the stock, inch
double slot;         // width of one collet slot, inch
double half_angle;   // 180 / sides, degree
double bore;         // required collet bore diameter, inch

// A diameter of the largest double has 309 integer digits: the result line with four
// decimals stays well inside this.
constexpr std::size_t kResultLineSize = 512;

// The status of a run that ended with `status`, once everything is written: what
// never reached the screen or the pipe, or answers a job the input did not fully give,
// is no success.
int finished(int status) {
  if (console::output_failed()) return calc::kExitOutputLost;
  if (console::input_lost()) return calc::kExitInputLost;
  return status;
}

// Every failure line starts with a newline, which ends the prompt line when the
// answers come from a pipe (typed answers end it with their own Enter).
int no_diameter(std::string_view why) {
  console::write_line(why);
  return finished(calc::kExitNoDiameter);
}

}  // namespace

namespace calc {

int run_session() {
  console::write_line("\nCYLINDRICAL COLLETS FOR POLYGONAL STOCK\n");

  dialog::vin("Number of stock polygon sides", &sides, "d", 6.0, "");
  dialog::vin("Stock across flats dimension", &flats, "lf", 0.1875, "in");
  dialog::vin("Collet slot width", &slot, "lf", 0.045, "in");

  const BoreResult result = collet_bore({sides, flats, slot});
  switch (result.error) {
    case BoreError::zero_sides:
      return no_diameter("\nNo bore diameter: the number of sides must not be 0.");
    case BoreError::no_finite:
      return no_diameter("\nNo bore diameter: these dimensions give no finite result.");
    case BoreError::none:
      break;
  }
  half_angle = result.bore.half_angle;
  bore = result.bore.diameter;

  std::array<char, kResultLineSize> line;
  const console::FormatResult written =
      console::format(line, "\nRequired collet bore diameter = %.4lf in\n", bore);
  if (!written) {
    // Cannot happen for a finite diameter; never end silently with a status of success.
    return no_diameter("\nNo bore diameter: the result does not fit the result line.");
  }
  console::write_text({line.data(), written.size});
  return finished(kExitResult);
}

}  // namespace calc
