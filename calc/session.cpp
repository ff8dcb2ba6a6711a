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
#include "calc/details.h"
#include "calc/messages.h"
#include "dialog/dialog.h"
#include "numtext/format.h"
#include "terminal/line_input.h"
#include "terminal/output.h"

namespace {

// Asks one question and returns whether what the kit made of its reply puts the job in
// doubt: a default kept for a lost input, or a reply not read whole used, or refused
// until the input ended. The job may then not be the one the input meant to give. No
// stock has fewer than 3 sides or a negative size, and no slot a negative width:
// someone at a terminal is asked again for a value less than `least`. From a pipe or
// a file such a job is computed as it stands, with its warning, as it always was.
bool ask(const char* prompt, void* value, const char* fmt, double dflt, const char* unit,
         double least, std::span<const dialog::vin_name> names = {}) {
  dialog::vin_least(prompt, value, fmt, dflt, unit, names.data(), names.size(), least);
  const std::int8_t reply = dialog::vin_reply();
  return reply == dialog::kReplyInputLost || reply == dialog::kReplyNotWholeUsed ||
         reply == dialog::kReplyNotWholeRefused;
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
int no_diameter(std::string_view why, Place place, bool job_in_doubt) {
  if (place == Place::after_dialog) terminal::write_text("\n");
  terminal::write_error_line(why);
  return calc::final_status(calc::kExitNoDiameter, job_in_doubt);
}

// The result line opens with the empty line that separates it from the dialog; a job
// given on the command line writes it without that line. `job_in_doubt`: see ask().
int answer(const calc::Job& job, const calc::Measure& measure, Place place,
           const calc::RunChoices& choices, bool job_in_doubt) {
  const calc::BoreResult result = calc::collet_bore(job);
  std::array<char, calc::kMessageSize> message;
  if (result.error != calc::BoreError::none) {
    const bool converted = choices.stock != calc::StockMeasure::across_flats;
    return no_diameter(calc::no_bore_message(job, result.error, measure.length, message, converted),
                       place, job_in_doubt);
  }
  const double bore = result.bore.diameter;

  std::array<char, kResultLineSize> line;
  const numtext::FormatResult written = numtext::format(line, measure.result, bore);
  if (!written) {
    // Cannot happen for a finite diameter; never end silently with a status of success.
    return no_diameter("No bore diameter: the result does not fit the result line.", place,
                       job_in_doubt);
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
  // Someone at a terminal reads the details of every answer; a script or an answer
  // file asks for them.
  if (choices.details || (place == Place::after_dialog && terminal::input_is_terminal())) {
    std::array<char, calc::kDetailsSize> details;
    terminal::write_text(calc::format_details(job, bore, measure, details));
  }
  // A result line that never reached the screen or the pipe is no success.
  return calc::final_status(calc::kExitResult, job_in_doubt);
}

}  // namespace

namespace calc {

int final_status(int status, bool job_in_doubt) noexcept {
  // The program's own writes, and the kit's (the prompts, its messages): the same
  // record when the kit is linked in statically, the shared kit's own otherwise.
  if (terminal::output_failed() || dialog::dialog_output_lost() != 0) return kExitOutputLost;
  if (job_in_doubt) return kExitInputLost;
  return status;
}

double default_sides(StockMeasure measure) noexcept {
  return measure == StockMeasure::flat_to_corner ? 3.0 : kDefaultSides;
}

int run_session(Unit unit, const RunChoices& choices) {
  const Measure& measure = measure_of(unit);
  terminal::write_line("\nCYLINDRICAL COLLETS FOR POLYGONAL STOCK\n");

  // Each answer in an object of its own, which the address sanitizer fences in the
  // fuzz target: a store of the kit past one is reported, not taken into the next.
  std::int16_t sides = 0;
  double measured = 0;  // the size as measured, turned into across flats once below
  double slot = 0;
  bool job_in_doubt = false;
  for (;;) {
    job_in_doubt = ask("Number of stock polygon sides", &sides, "d", default_sides(choices.stock),
                       "", kLeastSides, kSidesNames) ||
                   job_in_doubt;
    if (measure_fits(choices.stock, sides)) break;
    // Stock of that count has no such size. Typed, it is asked again; from a pipe it is
    // a job this run cannot do, as it would be on the command line.
    std::array<char, kMessageSize> message;
    const std::string_view why = measure_misfit(choices.stock, sides, message);
    if (!terminal::input_is_terminal()) {
      terminal::write_text("\n");
      terminal::write_error_texts(std::array<std::string_view, 3>{"collet: ", why, "\n"});
      return final_status(kExitUsage, job_in_doubt);
    }
    terminal::write_texts({"  ", why, "\n"});
  }
  job_in_doubt = ask(size_prompt(choices.stock).data(), &measured, "lf", measure.flats,
                     unit_name(measure), 0) ||
                 job_in_doubt;
  const double flats = flats_from_measure(choices.stock, sides, measured);
  job_in_doubt =
      ask("Collet slot width", &slot, "lf", measure.slot, unit_name(measure), 0) || job_in_doubt;

  return answer({sides, flats, slot}, measure, Place::after_dialog, choices, job_in_doubt);
}

int answer_job(const Job& job, Unit unit, const RunChoices& choices) {
  return answer(job, measure_of(unit), Place::alone, choices, false);
}

}  // namespace calc
