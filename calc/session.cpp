// SPDX-License-Identifier: MIT
// The collet calculator's dialog: asks for the stock and the slot, and writes the
// bore the collet needs to hold that stock.
#include "calc/session.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "calc/collet.h"
#include "calc/messages.h"
#include "dialog/dialog.h"
#include "numtext/format.h"
#include "terminal/output.h"

namespace {

// The job, for the whole run: the three answers, then what the calculation makes of them.
std::int16_t sides;  // number of sides of the stock polygon
double flats;        // across-flats dimension of the stock, in the run's unit
double slot;         // width of one collet slot, in the run's unit
double half_angle;   // 180 / sides, degree
double bore;         // required collet bore diameter, in the run's unit

// Whether a question of this run kept a default for a lost input or used a reply that
// was not read whole: the job may then not be the one the input meant to give.
bool job_in_doubt = false;

// Asks one question and notes what the kit made of its reply.
void ask(const char* prompt, void* value, const char* fmt, double dflt, const char* unit,
         std::span<const dialog::vin_name> names = {}) {
  dialog::vin_names(prompt, value, fmt, dflt, unit, names.data(), names.size());
  const std::int8_t reply = dialog::vin_reply();
  job_in_doubt = job_in_doubt || reply == dialog::kReplyInputLost ||
                 reply == dialog::kReplyNotWholeUsed || reply == dialog::kReplyNotWholeRefused;
}

// A diameter of the largest double has 309 integer digits: the result line with four
// decimals stays well inside this.
constexpr std::size_t kResultLineSize = 512;

// Where the answer stands: below the dialog's prompts, or alone.
enum class Place : std::uint8_t { after_dialog, alone };

// The message goes to standard error, out of what a script reads. After the dialog,
// standard output first gets the newline that ends the prompt line when the answers
// come from a pipe (typed answers end it with their own Enter) and opens the empty
// line before the message: with both streams on one screen or one file, the run reads
// as it always has.
int no_diameter(std::string_view why, Place place) {
  if (place == Place::after_dialog) terminal::write_text("\n");
  terminal::write_error_line(why);
  return calc::final_status(calc::kExitNoDiameter);
}

// The result line opens with the empty line that separates it from the dialog; a job
// given on the command line writes it without that line.
int answer(const calc::Job& job, const calc::Measure& measure, Place place) {
  const calc::BoreResult result = calc::collet_bore(job);
  std::array<char, calc::kMessageSize> message;
  if (result.error != calc::BoreError::none) {
    return no_diameter(calc::no_bore_message(job, result.error, measure.length, message), place);
  }
  half_angle = result.bore.half_angle;
  bore = result.bore.diameter;

  std::array<char, kResultLineSize> line;
  const numtext::FormatResult written = numtext::format(line, measure.result, bore);
  if (!written) {
    // Cannot happen for a finite diameter; never end silently with a status of success.
    return no_diameter("No bore diameter: the result does not fit the result line.", place);
  }
  std::string_view text(line.data(), written.size);
  if (place == Place::alone) text.remove_prefix(1);
  // A job no stock and collet can be is computed all the same, and said to be so on
  // standard error, right above the result line: after the dialog, below the empty
  // line that opens the result, as a message without a diameter stands.
  // A jaw that hardly bears is told the same way: the bore holds, but barely.
  std::string_view warning;
  if (const calc::JobFaults faults = calc::job_faults(job); faults.any()) {
    warning = calc::warning_message(faults, message);
  } else if (calc::has_narrow_jaw(job)) {
    warning = calc::narrow_jaw_message(job, measure.length, message);
  }
  if (!warning.empty()) {
    if (place == Place::after_dialog) {
      terminal::write_text("\n");
      text.remove_prefix(1);
    }
    terminal::write_error_line(warning);
  }
  terminal::write_text(text);
  // A result line that never reached the screen or the pipe is no success.
  return calc::final_status(calc::kExitResult);
}

}  // namespace

namespace calc {

int final_status(int status) noexcept {
  // The program's own writes, and the kit's (the prompts, its messages): the same
  // record when the kit is linked in statically, the shared kit's own otherwise.
  if (terminal::output_failed() || dialog::dialog_output_lost() != 0) return kExitOutputLost;
  if (job_in_doubt) return kExitInputLost;
  return status;
}

int run_session(Unit unit) {
  const Measure& measure = measure_of(unit);
  terminal::write_line("\nCYLINDRICAL COLLETS FOR POLYGONAL STOCK\n");

  job_in_doubt = false;
  ask("Number of stock polygon sides", &sides, "d", kDefaultSides, "", kSidesNames);
  ask("Stock across flats dimension", &flats, "lf", measure.flats, unit_name(measure));
  ask("Collet slot width", &slot, "lf", measure.slot, unit_name(measure));

  return answer({sides, flats, slot}, measure, Place::after_dialog);
}

int answer_job(const Job& job, Unit unit) {
  sides = job.sides;
  flats = job.flats;
  slot = job.slot;
  return answer(job, measure_of(unit), Place::alone);
}

}  // namespace calc
