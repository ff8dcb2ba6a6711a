// SPDX-License-Identifier: MIT
// The command line: options read by getopt_long, the one-shot job's values and the
// chart's ranges read whole, and the run they start.
#include "calc/command.h"

#include <getopt.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "calc/chart.h"
#include "calc/collet.h"
#include "calc/jobs.h"
#include "calc/messages.h"
#include "calc/session.h"
#include "numtext/format.h"
#include "numtext/scan.h"
#include "numtext/text_collector.h"
#include "terminal/output.h"

#ifndef COLLET_VERSION
#error "the build defines COLLET_VERSION as the project's version"
#endif

namespace calc {
namespace {

constexpr std::string_view kUsage =
    "Usage: collet [--mm] [--corners | --height] [-d]\n"
    "       collet [--mm] [--corners | --height] [-d] SIDES FLATS SLOT\n"
    "       collet [--mm] [--corners | --height] --chart [--sides LIST]\n"
    "                     [--flats FROM:TO:STEP] [--slot WIDTH]\n"
    "                     [--csv [--decimal-comma] | --xlsx FILE]\n"
    "       collet [--mm] [--corners | --height] --jobs FILE\n"
    "                     [--decimal-comma | --xlsx FILE]\n"
    "\n"
    "Works out the bore a slotted collet needs to hold bar stock of regular polygon\n"
    "section. The collet has one slot per side of the stock, each centred on a\n"
    "corner: the corners sit in the slots, and each flat bears on the edges of the\n"
    "two slots at its ends. Without arguments it asks for the number of sides, the\n"
    "across-flats dimension and the slot width, each with its default; with three\n"
    "arguments it writes the result line of that job alone. Dimensions are in\n"
    "inches (with --mm in millimetres), read as the dialog reads a reply: 0.1875,\n"
    "3/16, 1 1/2, 0,045, 4.76 mm, 45 thou; sides also by name (square, hex, oct).\n"
    "Each value must be read whole, and is one argument: quote a mixed number\n"
    "('1 1/2') or write 1-1/2. Options come before the job.\n"
    "\n"
    "Across flats is twice the distance from the centre to a flat. For 3, 5, 7 ...\n"
    "sides it is 2h / (1 + 1/cos(180/N degrees)) for N sides, h being the height\n"
    "from a flat to the opposite corner (--height takes h itself). Each jaw bears\n"
    "on J = F tan(180/N degrees) - w / cos(180/N degrees) of a flat, so the slots\n"
    "must be narrower than across flats x sin(180/N degrees), or no jaw is left and\n"
    "there is no bore: 1/16 in hex stock takes slots up to 0.0312 in. A jaw under\n"
    "1e-12 of across flats counts as none; one under a tenth of its flat is warned\n"
    "of. Fewer than 3 sides and negative dimensions are asked again at a terminal;\n"
    "given as arguments or from a pipe they are computed as they stand, with a\n"
    "warning.\n"
    "\n"
    "  -m, --mm              millimetres throughout: the questions and defaults, a\n"
    "                        dimension given without a unit (a fraction needs one:\n"
    "                        3/16 in), the result to three decimals, and the chart\n"
    "  --corners             give the stock across corners (3 sides or more)\n"
    "  --height              give the height from a flat to the opposite corner (odd\n"
    "                        numbers of sides; the dialog then offers 3)\n"
    "  -d, --details         below the result, as at a terminal always: the bore in\n"
    "                        the other unit, the jaw, the widest slot, and the\n"
    "                        nearest number and letter (#80-#1, A-Z), fractional\n"
    "                        (1/64 to 1 1/2 in) and metric drills (0.3-13 mm by\n"
    "                        0.1, to 50 by 0.5)\n"
    "  --chart               write a chart of bores: a row per size, a column per\n"
    "                        number of sides; * marks a jaw under a tenth of its flat\n"
    "  --sides LIST          numbers of sides, comma-separated (default 4,6,8; with\n"
    "                        --height 3,5,7)\n"
    "  --flats FROM:TO:STEP  the sizes (default 1/16:1:1/16; with --mm 2:25:0.5)\n"
    "  --slot WIDTH          slot width (default 0.045; with --mm 1.143)\n"
    "  --csv                 write the chart as CSV (RFC 4180)\n"
    "  --decimal-comma       CSV for a spreadsheet in a decimal-comma locale: ';'\n"
    "                        between fields, a comma in every number\n"
    "  --xlsx FILE           write the chart or the job table as a workbook to FILE\n"
    "                        (replaced only once complete)\n"
    "  --jobs FILE           work out one job a line of FILE (- for standard input):\n"
    "                        SIDES FLATS SLOT separated by commas, semicolons, tabs\n"
    "                        or blanks (a comma in a value where semicolons or tabs\n"
    "                        separate is a decimal comma; quote a value as CSV\n"
    "                        does); # lines, empty lines and a heading are skipped;\n"
    "                        writes a table: line, values, bore, jaw width, status\n"
    "  -h, --help            show this help and exit\n"
    "  -V, --version         show the version and exit\n"
    "\n"
    "The default job with its details, and a chart in millimetres:\n"
    "  $ collet -d 6 3/16 0.045\n"
    "  Required collet bore diameter = 0.1958 in\n"
    "    Bore:               4.973 mm\n"
    "    Jaw:                0.0563 in of each 0.1083 in flat (52%)\n"
    "    Widest slot:        0.0937 in leaves a jaw\n"
    "    Number drills:      #10 0.1935 in (-0.0023), #9 0.1960 in (+0.0002)\n"
    "    Fractional drills:  3/16 0.1875 in (-0.0083), 13/64 0.2031 in (+0.0074)\n"
    "    Metric drills:      4.9 mm 0.1929 in (-0.0029), 5.0 mm 0.1969 in (+0.0011)\n"
    "  $ collet --mm --chart --sides 6,8 --flats 6:8:1 --slot 1.2\n"
    "  Collet bore diameter in millimetres for a slot width of 1.2 mm\n"
    "  Across flats (mm)     6 sides     8 sides\n"
    "              6.000       6.350       6.116\n"
    "              7.000       7.487       7.181\n"
    "              8.000       8.629       8.250\n"
    "\n"
    "A job list and its table:\n"
    "  $ printf 'hex,3/16,0.045\\n8;4,76 mm;0,045\\n6 1/16 0.045\\n' | collet --jobs -\n"
    "  Line,Sides,Across flats (in),Slot (in),Bore (in),Jaw width (in),Status\n"
    "  1,6,0.1875,0.045,0.1958,0.0563,ok\n"
    "  2,8,0.187401575,0.045,0.1896,0.0289,ok\n"
    "  3,6,0.0625,0.045,,,No bore diameter: 0.045 in slots leave no jaw on 1/16 ...\n"
    "\n"
    "At a terminal a reply is edited: Left, Right, Home, End, Backspace, Delete,\n"
    "Ctrl-A, E, K, U, W (Ctrl and Alt with Left and Right by words); Up and Down\n"
    "recall earlier replies to the same question, across runs too where\n"
    "COLLET_HISTORY=1 is set (in $XDG_STATE_HOME/collet/history). Every other key\n"
    "rings the bell and changes nothing; Esc then 25 is 25. Ctrl-D on an empty\n"
    "reply ends the input, Ctrl-C the run. With TERM dumb or unset, a reply is\n"
    "read as typed.\n"
    "\n"
    "Exit status: 0 result written, 1 no diameter (for a job list: some job has\n"
    "none), 2 output lost or the workbook not written, 3 the job may not be the one\n"
    "given (a reply or a job line not read whole, or the input lost: see standard\n"
    "error), 64 usage error, 66 the job list cannot be opened, 70 internal fault,\n"
    "130 ended by Ctrl-C.\n";

constexpr std::string_view kVersion = "collet " COLLET_VERSION "\n";

// Long options without a short form have codes past every character.
enum Option : int {
  kHelp = 'h',
  kVersionOption = 'V',
  kMm = 'm',
  kDetails = 'd',
  kChart = 256,
  kSides,
  kFlats,
  kSlot,
  kCsv,
  kCorners,
  kHeight,
  // The spreadsheet outputs.
  kXlsx = 300,
  kDecimalComma,
  kJobs,
};

constexpr option kOptions[] = {
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersionOption},
    {"mm", no_argument, nullptr, kMm},
    {"chart", no_argument, nullptr, kChart},
    {"sides", required_argument, nullptr, kSides},
    {"flats", required_argument, nullptr, kFlats},
    {"slot", required_argument, nullptr, kSlot},
    {"csv", no_argument, nullptr, kCsv},
    {"details", no_argument, nullptr, kDetails},
    {"corners", no_argument, nullptr, kCorners},
    {"height", no_argument, nullptr, kHeight},
    {"xlsx", required_argument, nullptr, kXlsx},
    {"decimal-comma", no_argument, nullptr, kDecimalComma},
    {"jobs", required_argument, nullptr, kJobs},
    {nullptr, 0, nullptr, 0},
};

// "+": options come before the job, so that the job's values are never taken for
// options; ":": a missing option value is told apart from an unknown option.
constexpr const char* kShortOptions = "+:hVmd";

std::string_view name_of(int code) noexcept {
  for (const option& o : kOptions) {
    if (o.name != nullptr && o.val == code) return o.name;
  }
  return "";
}

// Whether a long option's argument ("--s", "--s=4") abbreviates more than one name.
bool is_ambiguous(std::string_view arg) noexcept {
  const std::string_view given = arg.substr(2, arg.find('=') - 2);
  int matches = 0;
  for (const option& o : kOptions) {
    if (o.name != nullptr && std::string_view(o.name).starts_with(given)) ++matches;
  }
  return matches > 1;
}

// One line on standard error naming what is wrong, with the hint where to look.
template <class... Pieces>
int usage_error(const Pieces&... pieces) {
  const std::string_view line[] = {"collet: ", std::string_view(pieces)...,
                                   "; try 'collet --help'\n"};
  terminal::write_error_texts(line);
  return final_status(kExitUsage);
}

}  // namespace

// Arguments are read by the dialog's own reply rule, and must be read whole, as a
// reply typed at a terminal must: the number of sides as its question reads it (a
// number, or a shape's name), dimensions as its questions in the run's unit do
// ("0,045", "4.76 mm", and with --mm "3/16 in").
numtext::Reading read_sides(std::string_view text, std::int16_t& sides) noexcept {
  if (const dialog::vin_name* name = numtext::find_name(std::span(kSidesNames), text)) {
    sides = static_cast<std::int16_t>(name->value);
    return numtext::given_reading(numtext::kScanStored, numtext::Unread::none);
  }
  return numtext::read_reply(text, numtext::scan_target(&sides));
}

// "; the names read are triangle, square, ...": for an argument that gives no number
// of sides and is no number at all.
struct SidesNames {
  char text[128];
  std::string_view view;
  operator std::string_view() const noexcept { return view; }  // NOLINT: a text
};

SidesNames sides_names(const numtext::Reading& reading) noexcept {
  SidesNames names;
  if (reading.unread == numtext::Unread::not_a_number || reading.unread == numtext::Unread::word) {
    numtext::TextCollector collected(names.text);
    for (const dialog::vin_name& name : kSidesNames) {
      collected.put(collected.size() == 0 ? "; the names read are " : ", ");
      collected.put(name.name);
    }
    names.view = collected.text();
  }
  return names;
}

numtext::Reading read_length(std::string_view text, double& length, Unit unit) noexcept {
  return numtext::read_reply(text, numtext::scan_target(&length),
                             {.unit = unit_name(measure_of(unit)), .shown = {}});
}

WhyNot why_not(std::string_view text, const numtext::Reading& reading) noexcept {
  WhyNot why;
  numtext::FormatResult written{.size = 0, .error = numtext::FormatError::too_long};
  if (reading.result == numtext::kScanEndOfText) {
    written = numtext::join_texts(why.text, {text.empty() ? "it is empty" : "it is blank"});
  }
  // Its pieces past the reason's count are empty.
  const numtext::UnreadReason unread_reason = numtext::unread_reason(reading);
  const std::array<std::string_view, 7>& reason = unread_reason.pieces;
  if (reading.unread == numtext::Unread::inch_fraction) {
    // Only a run in millimetres asks in a metric unit.
    written = numtext::join_texts(why.text, {"it", reason[0], reason[1], ": write ", reading.part,
                                             " in, or the millimetres as a decimal"});
  } else if (!written) {
    written = numtext::join_texts(why.text, {"it", reason[0], reason[1], reason[2], reason[3],
                                             reason[4], reason[5], reason[6]});
  }
  why.view = std::string_view(why.text, written ? written.size : 0);
  return why;
}

namespace {

// A negative number where an option could stand ("collet -6 3/16 0.045") starts
// the job: no option begins with a digit or a point.
bool starts_a_negative_number(std::string_view arg) noexcept {
  return arg.size() > 1 && arg[0] == '-' && ((arg[1] >= '0' && arg[1] <= '9') || arg[1] == '.');
}

// Splits `text` at every `separator` into `pieces` and returns how many pieces the
// text has, which may be more than `pieces` holds.
std::size_t split(std::string_view text, char separator,
                  std::span<std::string_view> pieces) noexcept {
  std::size_t count = 0;
  for (std::size_t start = 0;; ++count) {
    const std::size_t end = text.find(separator, start);
    if (count < pieces.size()) {
      pieces[count] = text.substr(start, end == std::string_view::npos ? end : end - start);
    }
    if (end == std::string_view::npos) return count + 1;
    start = end + 1;
  }
}

static_assert(kChartColumnsMax == 32 && kChartRowsMax == 10000, "the messages name the limits");

int read_sides_list(std::string_view list, Chart& chart) {
  std::array<std::string_view, kChartColumnsMax> pieces;
  const std::size_t count = split(list, ',', pieces);
  if (count > pieces.size()) {
    return usage_error("--sides ", terminal::quoted(list), ": more than 32 numbers of sides");
  }
  for (std::size_t i = 0; i < count; ++i) {
    const numtext::Reading reading = read_sides(pieces[i], chart.sides[i]);
    if (reading.unread == numtext::Unread::several_answers ||
        reading.unread == numtext::Unread::second_number) {
      return usage_error("--sides ", terminal::quoted(list), ": ", terminal::quoted(pieces[i]),
                         " gives no number of sides: it holds several numbers; separate them "
                         "with commas");
    }
    if (!reading.whole()) {
      return usage_error("--sides ", terminal::quoted(list), ": ", terminal::quoted(pieces[i]),
                         " gives no number of sides: ", why_not(pieces[i], reading),
                         sides_names(reading));
    }
  }
  chart.columns = count;
  return kExitResult;
}

std::string_view range_fault(RangeError error, Unit unit) noexcept {
  switch (error) {
    case RangeError::not_finite:
      return "the sizes and the step must be finite";
    case RangeError::zero_step:
      return "a step of 0 never reaches TO";
    case RangeError::empty:
      return "the step leads away from TO: no sizes";
    case RangeError::step_too_fine:
      return unit == Unit::millimetre
                 ? "a step finer than the chart shows sizes (0.001 mm, or the 16th significant "
                   "digit) gives rows that look the same"
                 : "a step finer than the chart shows sizes (0.0001 in, or the 16th significant "
                   "digit) gives rows that look the same";
    case RangeError::too_many_rows:
      return "more than 10000 rows";
    case RangeError::none:
      break;
  }
  return "";
}

int read_flats_range(std::string_view text, Chart& chart) {
  std::array<std::string_view, 3> pieces;
  if (split(text, ':', pieces) != pieces.size()) {
    return usage_error("--flats ", terminal::quoted(text), " is not FROM:TO:STEP");
  }
  double* const bounds[] = {&chart.flats.from, &chart.flats.to, &chart.flats.step};
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const numtext::Reading reading = read_length(pieces[i], *bounds[i], chart.unit);
    if (!reading.whole()) {
      return usage_error("--flats ", terminal::quoted(text), ": ", terminal::quoted(pieces[i]),
                         " gives no size: ", why_not(pieces[i], reading));
    }
  }
  const RowCount count = count_rows(chart.flats, measure_of(chart.unit).length);
  if (count.error != RangeError::none) {
    return usage_error("--flats ", terminal::quoted(text), ": ",
                       range_fault(count.error, chart.unit));
  }
  chart.rows = count.rows;
  return kExitResult;
}

int read_slot_width(std::string_view text, Chart& chart) {
  const numtext::Reading slot = read_length(text, chart.slot, chart.unit);
  if (!slot.whole()) {
    return usage_error("--slot ", terminal::quoted(text),
                       " gives no slot width: ", why_not(text, slot));
  }
  if (!std::isfinite(chart.slot)) {
    // As for the sizes: a chart of nothing but empty cells answers no job.
    return usage_error("--slot ", terminal::quoted(text), ": the slot width must be finite");
  }
  return kExitResult;
}

// The chart a plain --chart writes: 4, 6 and 8 sides (3, 5 and 7 for stock given by
// its height, which even counts have none of), the dialog's default slot, and 1/16 to
// 1 in by 1/16, or 2 to 25 mm by 0.5 in millimetres.
Chart default_chart(Unit unit, StockMeasure stock) noexcept {
  Chart chart;
  const bool odd = stock == StockMeasure::flat_to_corner;
  chart.sides[0] = odd ? 3 : 4;
  chart.sides[1] = odd ? 5 : 6;
  chart.sides[2] = odd ? 7 : 8;
  chart.columns = 3;
  chart.stock = stock;
  chart.unit = unit;
  chart.flats =
      unit == Unit::millimetre ? SizeRange{2, 25, 0.5} : SizeRange{1.0 / 16, 1.0, 1.0 / 16};
  chart.rows = count_rows(chart.flats, measure_of(unit).length).rows;
  chart.slot = measure_of(unit).slot;
  return chart;
}

// Stock given across corners or by its height: a count that has no such size is a
// usage error, since the job cannot be what was meant.
int misfit_error(StockMeasure stock, std::int16_t sides) {
  std::array<char, kMessageSize> message;
  return usage_error(measure_misfit(stock, sides, message));
}

// An argument where the job's values stand that is an option: "--mm", "-m", not "-6".
bool looks_like_option(std::string_view arg) noexcept {
  return arg.size() > 1 && arg[0] == '-' && !starts_a_negative_number(arg);
}

// Four values of which two, apart, are one mixed number ("collet 8 1 1/2 .045"): the
// shell split what the person wrote as one length.
int split_mixed_number(char* const* values, Unit unit) {
  for (int i = 1; i <= 2; ++i) {
    const std::string_view integer_part = values[i];
    const std::string_view fraction = values[i + 1];
    char together[256];
    char hyphened[256];
    const numtext::FormatResult spaced =
        numtext::join_texts(together, {integer_part, " ", fraction});
    const numtext::FormatResult joined =
        numtext::join_texts(hyphened, {integer_part, "-", fraction});
    if (!spaced || !joined || integer_part.empty() ||
        integer_part.find_first_not_of("0123456789") != std::string_view::npos) {
      continue;
    }
    double length = 0;
    const std::string_view mixed(together, spaced.size);
    const numtext::Reading reading = read_length(mixed, length, unit);
    if (reading.whole() && reading.as_fraction) {
      return usage_error(terminal::quoted(integer_part), " ", terminal::quoted(fraction),
                         " is one mixed number: quote it as one value (", terminal::quoted(mixed),
                         ") or join it with a hyphen (", std::string_view(hyphened, joined.size),
                         ")");
    }
  }
  return kExitResult;
}

// --xlsx FILE and --decimal-comma: where a table goes for a spreadsheet.
struct SpreadsheetOptions {
  const char* xlsx = nullptr;  // the workbook's file
  bool decimal_comma = false;
  int given = 0;  // the last of the two given, for the message when nothing takes it
};

int read_spreadsheet_option(int code, const char* value, SpreadsheetOptions& options) {
  options.given = code;
  if (code == kDecimalComma) {
    options.decimal_comma = true;
    return kExitResult;
  }
  // A workbook is a file of parts that are read in any order: no stream takes it.
  if (std::string_view(value) == "-" || *value == '\0') {
    return usage_error("--xlsx ", terminal::quoted(value),
                       ": a workbook is written to a file, never to a stream");
  }
  options.xlsx = value;
  return kExitResult;
}

// A workbook is a table of its own, which CSV options do not shape; decimal commas
// are for CSV only. `csv` says whether the table is CSV, asked for by `csv_option`.
int check_spreadsheet_options(const SpreadsheetOptions& options, bool csv,
                              std::string_view csv_option) {
  if (options.xlsx != nullptr && (csv || options.decimal_comma)) {
    return usage_error("--xlsx writes a workbook: it takes no ",
                       options.decimal_comma ? "--decimal-comma" : csv_option);
  }
  if (options.decimal_comma && !csv) {
    return usage_error("--decimal-comma goes with ", csv_option);
  }
  return kExitResult;
}

// --jobs FILE: the job list, which takes no chart and no job values, and writes CSV
// unless --xlsx asks for a workbook.
int run_jobs_option(const char* path, Unit unit, const RunChoices& choices,
                    const SpreadsheetOptions& spreadsheet, bool charting, int chart_option,
                    const char* value) {
  if (charting) return usage_error("--jobs and --chart are two runs: give one");
  // The table has a column for the jaw; a details block is for one job at a time.
  if (choices.details) return usage_error("'--details' goes with a job, not a job list");
  if (chart_option != 0) return usage_error("'--", name_of(chart_option), "' goes with --chart");
  if (value != nullptr) {
    return usage_error("a job list takes no job values: ", terminal::quoted(value));
  }
  const bool csv = spreadsheet.xlsx == nullptr;
  if (const int status = check_spreadsheet_options(spreadsheet, csv, "the CSV table");
      status != 0) {
    return status;
  }
  JobListOptions options;
  options.unit = unit;
  options.measure = choices.stock;
  options.xlsx = spreadsheet.xlsx;
  if (spreadsheet.decimal_comma) options.csv_numbers = CsvNumbers::decimal_comma;
  return run_job_list(path, options);
}

// A job given as three arguments; each must give a value, since in a script a typo
// must not quietly become the default.
int run_job(char* const* values, Unit unit, const RunChoices& choices) {
  Job job{};
  const numtext::Reading sides = read_sides(values[0], job.sides);
  if (!sides.whole()) {
    return usage_error(terminal::quoted(values[0]),
                       " gives no number of sides: ", why_not(values[0], sides),
                       sides_names(sides));
  }
  if (!measure_fits(choices.stock, job.sides)) return misfit_error(choices.stock, job.sides);
  const numtext::Reading flats = read_length(values[1], job.flats, unit);
  if (!flats.whole()) {
    return usage_error(terminal::quoted(values[1]), " gives no ", measure_name(choices.stock), ": ",
                       why_not(values[1], flats));
  }
  job.flats = flats_from_measure(choices.stock, job.sides, job.flats);
  const numtext::Reading slot = read_length(values[2], job.slot, unit);
  if (!slot.whole()) {
    return usage_error(terminal::quoted(values[2]),
                       " gives no slot width: ", why_not(values[2], slot));
  }
  return answer_job(job, unit, choices);
}

int answer_with_text(std::string_view text) {
  terminal::write_text(text);
  return final_status(kExitResult);
}

// Names the option getopt_long refused: a long one by its whole argument, or by its
// name when it lacks its value or was given one it does not take, a short one by its
// letter.
int refused_option(char* const* argv, bool missing_value) {
  const std::string_view long_name = name_of(optopt);
  if (missing_value) return usage_error("option '--", long_name, "' needs a value");
  if (optopt == 0) {
    const std::string_view arg = argv[optind - 1];
    const std::string_view kind = is_ambiguous(arg) ? "ambiguous" : "unrecognized";
    return usage_error(kind, " option ", terminal::quoted(arg));
  }
  if (!long_name.empty()) return usage_error("option '--", long_name, "' takes no value");
  const char short_name[] = {'-', static_cast<char>(optopt)};
  return usage_error("unrecognized option ", terminal::quoted(std::string_view(short_name, 2)));
}

}  // namespace

int run_command(int argc, char** argv) {
  if (argc <= 1) return run_session();

  Unit unit = Unit::inch;
  bool charting = false;
  int chart_option = 0;  // one chart option given, for the message when --chart is not
  // The chart's lengths are read once every option is known, in the run's unit
  // wherever --mm stands.
  const char* sides_list = nullptr;
  const char* flats_range = nullptr;
  const char* slot_width = nullptr;
  bool csv = false;
  RunChoices choices;
  SpreadsheetOptions spreadsheet;
  const char* job_list = nullptr;
  opterr = 0;  // every message is our own, one line with the hint
  // 0, not 1: the C library then starts afresh, also where an earlier call stopped
  // inside a cluster of short options ("-Vm"), whose place it would otherwise keep.
  optind = 0;
  const auto next_argument = [&] { return optind == 0 ? 1 : optind; };
  while (next_argument() < argc && !starts_a_negative_number(argv[next_argument()])) {
    const int code = getopt_long(argc, argv, kShortOptions, kOptions, nullptr);
    if (code == -1) break;
    switch (code) {
      case kHelp:
        return answer_with_text(kUsage);
      case kVersionOption:
        return answer_with_text(kVersion);
      case kMm:
        unit = Unit::millimetre;
        break;
      case kChart:
        charting = true;
        break;
      case kSides:
        sides_list = optarg;
        break;
      case kFlats:
        flats_range = optarg;
        break;
      case kSlot:
        slot_width = optarg;
        break;
      case kCsv:
        csv = true;
        break;
      case kDetails:
        choices.details = true;
        break;
      case kCorners:
      case kHeight:
        if (choices.stock != StockMeasure::across_flats) {
          return usage_error("give the stock across corners or its height, not both");
        }
        choices.stock =
            code == kCorners ? StockMeasure::across_corners : StockMeasure::flat_to_corner;
        break;
      case kJobs:
        job_list = optarg;
        break;
      case kXlsx:
      case kDecimalComma:
        if (const int status = read_spreadsheet_option(code, optarg, spreadsheet); status != 0) {
          return status;
        }
        break;
      case ':':
        return refused_option(argv, true);
      default:
        return refused_option(argv, false);
    }
    if (code != kChart && code != kMm && code != kDetails && code != kCorners && code != kHeight &&
        code != kXlsx && code != kDecimalComma && code != kJobs) {
      chart_option = code;
    }
  }
  optind = next_argument();  // a negative first value stops the loop before getopt ran

  const int values = argc - optind;
  if (job_list != nullptr) {
    return run_jobs_option(job_list, unit, choices, spreadsheet, charting, chart_option,
                           values == 0 ? nullptr : argv[optind]);
  }
  if (charting) {
    if (values != 0) {
      return usage_error("a chart takes no job values: ", terminal::quoted(argv[optind]));
    }
    if (choices.details) return usage_error("'--details' goes with a job, not a chart");
    Chart chart = default_chart(unit, choices.stock);
    if (csv) chart.form = ChartForm::csv;
    if (const int status = check_spreadsheet_options(spreadsheet, csv, "--csv"); status != 0) {
      return status;
    }
    if (spreadsheet.decimal_comma) chart.csv_numbers = CsvNumbers::decimal_comma;
    int status = kExitResult;
    if (sides_list != nullptr) status = read_sides_list(sides_list, chart);
    for (std::size_t i = 0; status == kExitResult && i < chart.columns; ++i) {
      if (!measure_fits(chart.stock, chart.sides[i])) {
        status = misfit_error(chart.stock, chart.sides[i]);
      }
    }
    if (status == kExitResult && flats_range != nullptr) {
      status = read_flats_range(flats_range, chart);
    }
    if (status == kExitResult && slot_width != nullptr) {
      status = read_slot_width(slot_width, chart);
    }
    if (status != kExitResult) return status;
    if (spreadsheet.xlsx != nullptr) return write_chart_workbook(chart, spreadsheet.xlsx);
    return write_chart(chart);
  }
  if (spreadsheet.given != 0) {
    return usage_error("'--", name_of(spreadsheet.given), "' goes with --chart or --jobs");
  }
  if (chart_option != 0) return usage_error("'--", name_of(chart_option), "' goes with --chart");
  if (values == 0) return run_session(unit, choices);
  // Past "--" every argument is a value, whatever it looks like.
  if (std::string_view(argv[optind - 1]) != "--") {
    for (int i = optind; i < argc; ++i) {
      if (looks_like_option(argv[i])) {
        return usage_error("option ", terminal::quoted(argv[i]),
                           " stands after the job: options come before SIDES FLATS SLOT");
      }
    }
  }
  if (values == 4) {
    if (const int status = split_mixed_number(argv + optind, unit); status != kExitResult) {
      return status;
    }
  }
  if (values != 3) return usage_error("a job is three values: SIDES FLATS SLOT");
  return run_job(argv + optind, unit, choices);
}

}  // namespace calc
