// SPDX-License-Identifier: MIT
// One run of the calculator on the console: the heading, the three questions, the
// calculation and the result line; and the answer to a job given on the command line.
#pragma once

#include <cstdint>
#include <string_view>

#include "calc/collet.h"
#include "dialog/dialog.h"
#include "numtext/format.h"

namespace calc {

// Exit statuses of a run.
// 0: the result was written (the result line, a chart, the help or version text).
inline constexpr int kExitResult = 0;
// 1: no diameter (0 sides, slots that leave no jaw, no finite result): a message
// instead of the result line.
inline constexpr int kExitNoDiameter = 1;
// 2: standard output or standard error failed: what the run said never arrived.
inline constexpr int kExitOutputLost = 2;
// 3: the job may not be the one given: a reply was not read whole (and a line on
// standard error says how it was taken), or standard input was lost (a read error, or
// a line longer than the line reader takes, ended it) and the questions still to come
// took their defaults.
inline constexpr int kExitInputLost = 3;
// 66: a job list that cannot be opened: nothing was read, nothing written.
inline constexpr int kExitNoInput = 66;
// 70: the program's own fault: a text it made did not fit the buffer sized for it
// (cannot happen; never reported as success, nor as a job without a diameter).
inline constexpr int kExitInternalFault = 70;
// 64: the command line asks for nothing this program does (an unknown option, a bad
// option value, an argument that gives no value, the wrong number of arguments).
inline constexpr int kExitUsage = 64;

// The dialog's defaults, which also stand for a chart's slot width.
inline constexpr double kDefaultSides = 6.0;
inline constexpr double kDefaultFlats = 0.1875;
inline constexpr double kDefaultSlot = 0.045;
// The fewest sides a polygon has: a job with fewer is computed, with a warning, only
// where nobody can be asked again.
inline constexpr double kLeastSides = 3.0;
// Names the sides question takes for numbers of sides, in any letter case.
inline constexpr dialog::vin_name kSidesNames[] = {
    {"triangle", 3}, {"square", 4},  {"pentagon", 5}, {"hex", 6},
    {"hexagon", 6},  {"octagon", 8}, {"oct", 8},
};

// The unit of every dimension of a run in inches: a length in another unit is converted
// into it.
inline constexpr const char* kDimensionUnit = "in";

// A run in millimetres (--mm) asks the same questions with these defaults, the inch
// defaults converted exactly (0.1875 in is 4.7625 mm, 0.045 in is 1.143 mm).
inline constexpr double kDefaultFlatsMm = 4.7625;
inline constexpr double kDefaultSlotMm = 1.143;

// The unit a whole run measures in: its questions, defaults, result line and chart.
enum class Unit : std::uint8_t { inch, millimetre };

// What a run in one unit asks and writes with. The bore's formula holds in any one
// unit of length (each of its terms is a length, or a length squared under the root),
// so a job in millimetres is worked in millimetres by the same steps: no conversion
// in or out adds a rounding.
struct Measure {
  LengthUnit length;      // every dimension's unit, as the questions name it
  std::string_view name;  // "inches", "millimetres"
  double flats;           // the dialog's default across-flats dimension
  double slot;            // the dialog's default slot width, also a chart's
  // The result line, after the empty line that opens it, of the diameter.
  numtext::format_string<double> result;
};

inline constexpr Measure kInches{kInch, "inches", kDefaultFlats, kDefaultSlot,
                                 "\nRequired collet bore diameter = %.4lf in\n"};
// A metric shop's figures are to the thousandth of a millimetre, finer than the
// inch result's ten-thousandth of an inch (0.00254 mm).
inline constexpr Measure kMillimetres{kMillimetre, "millimetres", kDefaultFlatsMm, kDefaultSlotMm,
                                      "\nRequired collet bore diameter = %.3lf mm\n"};

constexpr const Measure& measure_of(Unit unit) noexcept {
  return unit == Unit::millimetre ? kMillimetres : kInches;
}

// The unit's name as the kit's questions and the reply rule take it, a terminated
// text: the names are literals.
constexpr const char* unit_name(const Measure& measure) noexcept {
  return measure.length.name.data();
}
static_assert(kInch.name == kDimensionUnit && kInch.name.data()[kInch.name.size()] == '\0' &&
                  kMillimetre.name.data()[kMillimetre.name.size()] == '\0',
              "unit names are terminated texts");

// The status a run ends with, given the one it means to end with: output that was
// lost wins over every other outcome, since nobody got the answer; then a job in
// doubt (a reply not read whole, a lost input), since the answer may be to a job the
// input did not give; only a dialog's job can be.
int final_status(int status, bool job_in_doubt = false) noexcept;

// How a run asks and answers beyond its unit. The details block (calc/details.h)
// follows every result of a dialog typed at a terminal; `details` asks for it
// everywhere, also after a dialog from a pipe and after a job given as arguments,
// whose output otherwise stays the result line alone. `stock` is how the dialog asks
// for the stock's size (a job given as arguments comes with its size converted).
struct RunChoices {
  bool details = false;
  StockMeasure stock = StockMeasure::across_flats;
};

// The dialog's default number of sides for stock given by `measure`: 6, and 3 for a
// flat-to-corner height, which even counts do not have.
double default_sides(StockMeasure measure) noexcept;

// Holds the whole dialog on standard input and output, in `unit`, and returns the
// run's exit status.
int run_session(Unit unit = Unit::inch, const RunChoices& choices = {});

// Works out one job given on the command line, its dimensions in `unit`: writes the
// result line alone (no heading, no empty line before it), with a warning on standard
// error above it for a job no stock and collet can be, or the message why there is no
// diameter, on standard error, and returns the run's exit status.
int answer_job(const Job& job, Unit unit = Unit::inch, const RunChoices& choices = {});

}  // namespace calc
