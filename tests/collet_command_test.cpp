// SPDX-License-Identifier: MIT
// The calculator as a shop command: its options, a job given as arguments and the
// bore chart, through the real executable, with standard output and standard error
// read apart and the exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <numeric>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "calc/collet.h"
#include "support/closed_form_bore.h"
#include "support/exact_angles.h"
#include "support/run_program.h"

namespace {

using test_support::ProgramRun;
using test_support::run_program;
using Args = std::vector<std::string>;

constexpr const char* kCollet = COLLET_EXE;

ProgramRun collet(const Args& args, std::string_view input = "",
                  const test_support::Streams& streams = {}) {
  return run_program(kCollet, args, input, streams);
}

std::vector<std::string_view> split(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> pieces;
  for (std::size_t end; (end = text.find(separator)) != std::string_view::npos;) {
    pieces.push_back(text.substr(0, end));
    text.remove_prefix(end + separator.size());
  }
  pieces.push_back(text);
  return pieces;
}

double number(std::string_view text) {
  while (!text.empty() && text.front() == ' ')
    text.remove_prefix(1);
  const std::string digits(text);
  char* end = nullptr;
  const double value = std::strtod(digits.c_str(), &end);
  EXPECT_TRUE(!digits.empty() && end == digits.c_str() + digits.size()) << '"' << text << '"';
  return value;
}

using test_support::closed_form_bore;

// The slot's share of F sin(180 / N), the width at which the slots meet, here worked
// in long double with pi itself: under 1 a jaw is left, over 0.9 it bears on less
// than a tenth of its flat (the jaw's share of the flat is 1 less this). The tests'
// jobs stand far enough from both for any rounding to agree.
long double slot_share(int sides, double flats, double slot) {
  return slot / (flats * std::sin(std::numbers::pi_v<long double> / sides));
}
bool jaw_left(int sides, double flats, double slot) {
  return slot_share(sides, flats, slot) < 1;
}

// A cell written to four decimals holds the bore within half a unit of the fourth
// decimal; a huge bore is written to 16 significant digits.
void expect_bore_cell(std::string_view cell, int sides, double flats, double slot) {
  const double expected = closed_form_bore(sides, flats, slot);
  EXPECT_NEAR(number(cell), expected, 0.5e-4 + 1e-15 * expected)
      << sides << " sides, " << flats << " flats, " << slot << " slot";
}

// The reduced fraction of n / d, written as the shop writes it: "3/16", "1", "1 1/16".
std::string fraction_text(int n, int d) {
  const int whole = n / d;
  const int rest = n % d;
  const int common = std::gcd(rest, d);
  std::string text = whole != 0 || rest == 0 ? std::to_string(whole) : "";
  if (rest != 0) {
    if (!text.empty()) text += ' ';
    text += std::to_string(rest / common) + "/" + std::to_string(d / common);
  }
  return text;
}

// A whole number of thousandths written with three decimals: 4763 is "4.763".
std::string thousandths_text(long long thousandths) {
  const std::string decimals = std::to_string(1000 + thousandths % 1000);
  return std::to_string(thousandths / 1000) + "." + decimals.substr(1);
}

// n/16 in in millimetres to three decimals, from the exact value: n/16 in is
// 1.5875 n mm, and an odd n leaves a tie at the fourth decimal, which goes up.
std::string sixteenths_in_mm(int n) {
  const long long ten_thousandths = 15875LL * n;
  return thousandths_text((ten_thousandths + 5) / 10);
}

std::string right_aligned(const std::string& text, std::size_t width) {
  return std::string(width - std::min(width, text.size()), ' ') + text;
}

TEST(ColletOptions, HelpAndVersionGoToStandardOutput) {
  for (const char* help : {"--help", "-h"}) {
    const ProgramRun run = collet({help});
    EXPECT_EQ(run.status, 0) << help;
    EXPECT_TRUE(run.out.starts_with("Usage: collet [--mm] [--corners | --height] [-d]\n"))
        << run.out;
    for (const char* option : {"--mm", "--chart", "--sides", "--flats", "--slot", "--csv",
                               "--decimal-comma", "--xlsx", "--jobs", "--version"}) {
      EXPECT_NE(run.out.find(option), std::string::npos) << option;
    }
    // The slot limit, and across flats for odd counts.
    for (const char* rule :
         {"sin(180/N degrees)", "1/16 in hex stock takes slots up to 0.0312 in",
          "2h / (1 + 1/cos(180/N degrees))", "COLLET_HISTORY=1", "130 ended by Ctrl-C"}) {
      EXPECT_NE(run.out.find(rule), std::string::npos) << rule;
    }
    // The model the bore is for, and the details block as the program writes it.
    EXPECT_NE(run.out.find("one slot per side of the stock, each centred on a\ncorner"),
              std::string::npos);
    std::string details = collet({"-d", "6", "3/16", "0.045"}).out;
    for (std::size_t at = 0; at != std::string::npos; at = details.find('\n', at + 3)) {
      details.insert(at == 0 ? 0 : at + 1, "  ");
    }
    details.resize(details.size() - 2);  // no indent after the last line
    EXPECT_NE(run.out.find("  $ collet -d 6 3/16 0.045\n" + details), std::string::npos) << details;
    for (const char* option : {"--corners", "--height", "--details"}) {
      EXPECT_NE(run.out.find(option), std::string::npos) << option;
    }
    // Every line fits a terminal of 80 columns (the text is ASCII).
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
      EXPECT_LE(line.size(), 80u) << line;
    }
    EXPECT_EQ(run.err, "") << help;
  }
  for (const char* version : {"--version", "-V"}) {
    const ProgramRun run = collet({version});
    EXPECT_EQ(run.status, 0) << version;
    EXPECT_EQ(run.out, "collet " COLLET_VERSION "\n");
    EXPECT_EQ(run.err, "") << version;
  }
  // The first option that ends the run decides; nothing after it is looked at.
  EXPECT_EQ(collet({"--version", "--bogus"}).status, 0);
}

struct UsageCase {
  Args args;
  std::string named;  // what the message must name
};

void PrintTo(const UsageCase& c, std::ostream* os) {
  for (const std::string& arg : c.args)
    *os << '\'' << arg << "' ";
}

class ColletUsageErrors : public testing::TestWithParam<UsageCase> {};

TEST_P(ColletUsageErrors, NameTheFaultOnOneLineOfStandardError) {
  const UsageCase& c = GetParam();
  const ProgramRun run = collet(c.args);
  EXPECT_EQ(run.status, 64);
  EXPECT_EQ(run.out, "");
  ASSERT_TRUE(run.err.starts_with("collet: ")) << run.err;
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("collet --help"), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Options, ColletUsageErrors,
    testing::Values(
        UsageCase{{"--bogus"}, "unrecognized option '--bogus'"},
        UsageCase{{"--bo\ngus"}, "unrecognized option '--bo\\ngus'"},
        UsageCase{{"--s", "4"}, "ambiguous option '--s'"}, UsageCase{{"-x"}, "'-x'"},
        UsageCase{{"--help=1"}, "'--help'"}, UsageCase{{"--chart", "--sides"}, "--sides"},
        UsageCase{{"--csv"}, "--chart"}, UsageCase{{"--slot", "0.05"}, "--chart"},
        UsageCase{{"--chart", "6"}, "'6'"},
        UsageCase{{"--chart", "--details"}, "'--details' goes with a job"},
        // A height needs a corner opposite a flat; corners need a polygon.
        UsageCase{{"--height", "6", "1", "0"}, "odd number of sides, 3 or more"},
        UsageCase{{"--height", "1", "1", "0"}, ": not 1"},
        UsageCase{{"--height", "-3", "1", "0"}, ": not -3"},
        UsageCase{{"--corners", "2", "1", "0"}, "--corners is for stock of 3 sides"},
        UsageCase{{"--corners", "--height"}, "not both"},
        UsageCase{{"--chart", "--height", "--sides", "3,4"}, ": not 4"},
        UsageCase{{"--chart", "--corners", "--sides", "0"}, ": not 0"},
        UsageCase{{"--corners", "6", "x", "0"}, "'x' gives no across-corners dimension"},
        // Options stand before the job, and are told where they stand after it.
        UsageCase{{"6", "1", "0", "--csv"},
                  "option '--csv' stands after the job: options come before SIDES "
                  "FLATS SLOT"},
        UsageCase{{"6", "3/16", "0.045", "--mm"}, "option '--mm' stands after the job"},
        UsageCase{{"6", "3/16", "-m"}, "option '-m' stands after the job"},
        // A workbook is a file, and a table of its own.
        UsageCase{{"--chart", "--xlsx", "-"}, "never to a stream"},
        UsageCase{{"--chart", "--xlsx", ""}, "never to a stream"},
        UsageCase{{"--chart", "--xlsx"}, "'--xlsx' needs a value"},
        UsageCase{{"--chart", "--csv", "--xlsx", "c.xlsx"}, "no --csv"},
        UsageCase{{"--chart", "--decimal-comma", "--xlsx", "c.xlsx"}, "no --decimal-comma"},
        UsageCase{{"--chart", "--decimal-comma"}, "--decimal-comma goes with --csv"},
        UsageCase{{"--xlsx", "c.xlsx"}, "'--xlsx' goes with --chart"},
        UsageCase{{"--decimal-comma", "6", "1", "0"}, "'--decimal-comma' goes with"},
        UsageCase{{"--jobs", "-", "--details"}, "'--details' goes with a job, not"}));

INSTANTIATE_TEST_SUITE_P(
    ChartValues, ColletUsageErrors,
    testing::Values(
        UsageCase{{"--chart", "--sides", "4,x"}, "'x'"},
        UsageCase{{"--chart", "--sides", "4,,6"}, "''"},
        UsageCase{{"--chart", "--sides", "4,6,"}, "''"},
        UsageCase{{"--chart", "--sides",
                   "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,"
                   "25,26,27,28,29,30,31,32,33"},
                  "32"},
        UsageCase{{"--chart", "--flats", "1:2"}, "FROM:TO:STEP"},
        UsageCase{{"--chart", "--flats", "1:2:3:4"}, "FROM:TO:STEP"},
        UsageCase{{"--chart", "--flats", "1/16:1:x"}, "'x'"},
        UsageCase{{"--chart", "--flats", "1:1/16:1/16"}, "no sizes"},
        UsageCase{{"--chart", "--flats", "0:1:0"}, "step of 0"},
        UsageCase{{"--chart", "--flats", "0:10000:1"}, "10000 rows"},
        UsageCase{{"--chart", "--flats", "0:1:inf"}, "finite"},
        UsageCase{{"--chart", "--flats", "1e-300:1e-299:1e-300"},
                  "'1e-300:1e-299:1e-300': a step finer than the chart shows sizes "
                  "(0.0001 in"},
        UsageCase{{"--chart", "--flats", "1:1.001:0.00005"}, "0.0001 in"},
        UsageCase{{"--chart", "--slot", "wide"}, "'wide'"},
        UsageCase{{"--chart", "--slot", "nan"}, "finite"},
        // Read whole, or not at all.
        UsageCase{{"--chart", "--sides", "4 6 8"},
                  "'4 6 8' gives no number of sides: it holds several numbers; separate them with "
                  "commas"},
        UsageCase{{"--chart", "--sides", "4,6.5"}, "'6.5' gives no number of sides"},
        UsageCase{{"--chart", "--flats", "1/16:1:1/16 in thick"},
                  "'1/16 in thick' gives no size: it has a word after its number"},
        UsageCase{{"--chart", "--slot", "0.05 0.06"}, "'0.05 0.06'"},
        UsageCase{{"--chart", "--slot", "1,125"},
                  "'1,125' gives no slot width: it could be 1125 or 1.125"},
        UsageCase{{"--chart", "--slot", "-inf"}, "finite"}));

INSTANTIATE_TEST_SUITE_P(
    Jobs, ColletUsageErrors,
    testing::Values(
        UsageCase{{"6"}, "three"}, UsageCase{{"6", "1"}, "three"},
        UsageCase{{"6", "1", "0", "1"}, "three"},
        // No default is taken for an argument that gives no value.
        UsageCase{{"abc", "1", "0"}, "'abc' gives no number of sides"},
        UsageCase{{"70000", "1", "0"}, "'70000'"},
        UsageCase{{"6", "x", "0"}, "'x' gives no across-flats dimension"},
        UsageCase{{"6", "1", ""}, "'' gives no slot width: it is empty"},
        UsageCase{{"", "3/16", ".045"}, "'' gives no number of sides: it is empty"},
        UsageCase{{"6", "  ", ".045"}, "'  ' gives no across-flats dimension: it is blank"},
        // The names the sides are read by, for a word that is none of them.
        UsageCase{{"hexagonal", "3/16", ".045"},
                  "'hexagonal' gives no number of sides: it is not a number; the names read are "
                  "triangle, square, pentagon, hex, hexagon, octagon, oct"},
        UsageCase{{"8 sides", "3/16", ".045"}, "the names read are triangle"},
        // A mixed number the shell split in two, and a whole job in one argument.
        UsageCase{{"8", "1", "1/2", ".045"},
                  "'1' '1/2' is one mixed number: quote it as one value ('1 1/2') or join it "
                  "with a hyphen (1-1/2)"},
        UsageCase{{"8", "3/16", "1", "1/2"}, "'1' '1/2' is one mixed number"},
        UsageCase{{"8 3/16 .045"}, "three"},
        UsageCase{{"8 3/16 .045", "1", "0"}, "it holds several answers"},
        UsageCase{{"8", "1 3/2", "0"},
                  "'1 3/2' gives no across-flats dimension: it is a mixed number whose fraction "
                  "is 1 or more"},
        // Read whole, or not at all: each of these used to give a bore.
        UsageCase{{"8", "0x1p-2", "0.1"}, "'0x1p-2' gives no across-flats dimension"},
        UsageCase{{"1e400", "1", "0.1"}, "'1e400' gives no number of sides"},
        UsageCase{{"6.5", "0.1875", "0.045"},
                  "'6.5' gives no number of sides: it is not a whole number"},
        UsageCase{{"1,000", "1", "0"}, "it could be 1000 or 1.000"},
        // A fraction with no unit is no length in millimetres.
        UsageCase{{"--mm", "6", "3/16", "1"},
                  "'3/16' gives no across-flats dimension: it is a fraction with no unit: write "
                  "3/16 in, or the millimetres as a decimal"},
        UsageCase{{"6", "3/16 hex", "0"}, "'3/16 hex'"},
        UsageCase{{"6", "4.76 mmm", "0"}, "no unit of length"},
        UsageCase{{"6", "3/0", "0"}, "'3/0' gives no across-flats dimension: it divides"},
        UsageCase{{"70000", "1", "0"}, "'70000' gives no number of sides: it is out of range"},
        // An argument is quoted on one line whatever it holds, and a long one
        // by its first 256 characters.
        UsageCase{{"6", "1\n2", "0"}, "'1\\n2' gives no across-flats dimension"},
        UsageCase{{"6", "\x1b[2J", "0"}, "'\\x1b[2J'"},
        UsageCase{
            {"6", std::string(3000, 'x'), "0"},
            std::string("'").append(256, 'x').append("...' gives no across-flats dimension")}));

struct JobCase {
  Args job;                // SIDES FLATS SLOT
  std::string_view shown;  // the diameter as the shop's figures give it; "" where none is at hand
  int status;
  bool warned = false;  // no stock and collet can be so: a warning comes with the result
};

void PrintTo(const JobCase& c, std::ostream* os) {
  for (const std::string& arg : c.job)
    *os << '\'' << arg << "' ";
}

constexpr std::string_view kZeroSides = "No bore diameter: the number of sides must not be 0.\n";
constexpr std::string_view kNoFinite =
    "No bore diameter: these dimensions give no finite result.\n";

class ColletJobs : public testing::TestWithParam<JobCase> {};

// A job given as arguments ends as the dialog ends with the same replies: the same
// result line (alone, with no heading or prompts) or the same message, and status.
TEST_P(ColletJobs, AnswerAsTheDialogDoesForTheSameReplies) {
  const JobCase& c = GetParam();
  const ProgramRun job = collet(c.job);
  const ProgramRun dialog = collet({}, c.job[0] + "\n" + c.job[1] + "\n" + c.job[2] + "\n");
  EXPECT_EQ(job.status, c.status);
  EXPECT_EQ(dialog.status, c.status);
  EXPECT_EQ(job.err, dialog.err);
  if (c.status == 0) {
    ASSERT_TRUE(dialog.out.ends_with("] ? \n" + job.out)) << dialog.out << "\n" << job.out;
    if (c.warned) {
      EXPECT_TRUE(job.err.starts_with("warning: ")) << job.err;
      EXPECT_EQ(job.err.find('\n'), job.err.size() - 1) << job.err;
    } else {
      EXPECT_EQ(job.err, "");
    }
    if (!c.shown.empty()) {
      EXPECT_EQ(job.out, "Required collet bore diameter = " + std::string(c.shown) + " in\n");
    }
  } else {
    EXPECT_EQ(job.out, "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    ShopFigures, ColletJobs,
    testing::Values(
        JobCase{{"6", "0.1875", "0.045"}, "0.1958", 0},
        JobCase{{"8", "3/16", "0.045"}, "0.1897", 0}, JobCase{{"4", "1", "0"}, "1.4142", 0},
        JobCase{{"8", "1", "0.1"}, "1.0458", 0},
        JobCase{{"-6", "0.1875", "0.045"}, "0.2466", 0, true},  // not taken for an option
        JobCase{{"6", "-0.1875", "0.045"}, "0.2466", 0, true},
        JobCase{{"1", "0.03125", "0"}, "0.0313", 0, true},  // the tie goes up
        JobCase{{"3", "3/16", "0.045"}, "0.3004", 0}, JobCase{{"6", "1 1/2", "1/32"}, "1.7143", 0},
        JobCase{{"4", "1-1/2", "0.05"}, "2.0719", 0},
        // Decimal commas, digit groups and lengths in other units.
        JobCase{{"6", "0,1875", "0,045"}, "0.1958", 0},
        JobCase{{"6", "4.7625mm", "1.143 mm"}, "0.1958", 0},
        JobCase{{"8", "4.76 mm", "0.045"}, "0.1896", 0},
        // A shape by its name, and the new ways of writing a length.
        JobCase{{"Square", "1", "0"}, "1.4142", 0}, JobCase{{"hex", "3/16", "0.045"}, "0.1958", 0},
        JobCase{{"oct", "1", "100 thou"}, "1.0458", 0},
        JobCase{{"6", "\xc2\xbe", "1143 \xc2\xb5m"}, "", 0},
        JobCase{{"2", "0.1875", "0.045"}, "", 0, true},  // a huge diameter, every digit
        JobCase{{"0", "0.1875", "0.045"}, "", 1},
        JobCase{{"6", "1e200", "0"}, "", 1},  // the radicand overflows
        JobCase{{"6", "inf", "0.045"}, "", 1}, JobCase{{"6", "0.1875", "nan"}, "", 1}));

TEST(ColletJobs, MessagesWithoutADiameterGoToStandardError) {
  const ProgramRun job = collet({"0", "0.1875", "0.045"});
  EXPECT_EQ(job.out, "");
  EXPECT_EQ(job.err, kZeroSides);
  EXPECT_EQ(collet({"6", "1e200", "0"}).err, kNoFinite);
  // Lengths as the dialog shows a default: fractions of an inch where they are whole
  // 128ths, else the fewest decimals that read back.
  const std::string_view no_jaw[][2] = {
      {"6 0 0", "No bore diameter: stock of 0 in across flats leaves nothing for a jaw to hold."},
      // 3/16 in sin(180/32767 degrees) is 1.8e-5 in.
      {"32767 3/16 0.045",
       "No bore diameter: 0.045 in slots leave no jaw on 3/16 in 32767-sided stock; only slots "
       "narrower than 0.0001 in leave one."},
      // 4.76 mm sin 22.5 degrees is 0.07172 in; 2 mm is 0.07874 in.
      {"8 4.76mm 2mm",
       "No bore diameter: 0.078740157 in slots leave no jaw on 0.187401575 in octagon stock; the "
       "widest slot that leaves one is 0.0717 in."},
      {"3 1/2 0.45",
       "No bore diameter: 0.45 in slots leave no jaw on 1/2 in triangular stock; the widest slot "
       "that leaves one is 0.4330 in."},
  };
  for (const auto& [job, message] : no_jaw) {
    const std::vector<std::string_view> values = split(job, " ");
    const ProgramRun run =
        collet({std::string(values[0]), std::string(values[1]), std::string(values[2])});
    EXPECT_EQ(run.err, std::string(message) + "\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.status, 1);
  }

  // The dialog ends its prompt line on standard output and writes the message on
  // standard error.
  const ProgramRun dialog = collet({}, "0\n");
  EXPECT_EQ(dialog.status, 1);
  EXPECT_EQ(dialog.out,
            "\nCYLINDRICAL COLLETS FOR POLYGONAL STOCK\n\n"
            "Number of stock polygon sides [6] ? "
            "Stock across flats dimension [0.1875 in] ? "
            "Collet slot width [0.045 in] ? \n");
  EXPECT_EQ(dialog.err, kZeroSides);
}

// Jobs just under, at and over the slot limit F sin(180 / N), through the one-shot
// form, the dialog and the chart, in inches and in millimetres. The limit comes from
// the closed forms of the sines (support/exact_angles.h); "just under" and "over"
// stand 1e-9 of the flats away from it, "at" is the double nearest it.
enum class Near : std::uint8_t { under, at, over };

struct LimitJob {
  test_support::ExactAngle angle;
  double flats;
  std::string_view flats_text;
  bool metric;
  Near near;
};

void PrintTo(const LimitJob& c, std::ostream* os) {
  *os << c.angle.sides << " sides, " << c.flats_text << (c.metric ? " mm, " : " in, ")
      << (c.near == Near::under ? "under"
          : c.near == Near::at  ? "at"
                                : "over");
}

std::string exact_text(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

std::string_view shape_of(int sides) {
  switch (sides) {
    case 3:
      return "triangular";
    case 4:
      return "square";
    case 6:
      return "hex";
    case 8:
      return "octagon";
    default:
      return "12-sided";
  }
}

class ColletAtTheSlotLimit : public testing::TestWithParam<LimitJob> {};

TEST_P(ColletAtTheSlotLimit, HoldsUnderItAndTellsTheWidestSlotAtOrOverIt) {
  const LimitJob& c = GetParam();
  const long double flats = c.flats;
  const long double exact = flats * c.angle.sine;
  const long double share = c.near == Near::under ? 1e-9L : c.near == Near::at ? 0 : -1e-9L;
  const std::string unit = c.metric ? "mm" : "in";
  const int decimals = c.metric ? 3 : 4;
  const Args options = c.metric ? Args{"--mm"} : Args{};
  const Args job = {std::to_string(c.angle.sides), std::string(c.flats_text),
                    exact_text(static_cast<double>(exact - share * flats))};
  SCOPED_TRACE(job[2]);

  Args one_shot_args = options;
  one_shot_args.insert(one_shot_args.end(), job.begin(), job.end());
  Args chart_args = options;
  chart_args.insert(chart_args.end(), {"--chart", "--sides", job[0], "--flats",
                                       job[1] + ":" + job[1] + ":1", "--slot", job[2]});
  const ProgramRun one_shot = collet(one_shot_args);
  const ProgramRun dialog = collet(options, job[0] + "\n" + job[1] + "\n" + job[2] + "\n");
  const ProgramRun chart = collet(chart_args);
  EXPECT_EQ(chart.status, 0);
  const std::vector<std::string_view> chart_lines = split(chart.out, "\n");
  ASSERT_GE(chart_lines.size(), 4u) << chart.out;
  const std::string_view row = chart_lines[2];
  const std::size_t size_columns = c.metric ? 17 : 30;

  if (c.near == Near::under) {
    // Just under the limit the slots' edges cross a flat next to its middle: the bore
    // is all but the across-flats size itself. The jaw is a 1e-9 share of the flats,
    // narrow enough to be told, and told to be narrow.
    char shown[80];
    std::snprintf(shown, sizeof shown, "%.*f", decimals, c.flats);
    // The slot that leaves a tenth of the flat: 0.9 F sin, rounded down (a width
    // that is exactly of the unit's decimals, as 0.45 in for 1 in hex, is itself).
    char tenth[80];
    std::snprintf(
        tenth, sizeof tenth, "%.*f", decimals,
        static_cast<double>(std::floor(9 * exact / 10 * std::pow(10.0L, decimals) * (1 + 1e-15L)) /
                            std::pow(10.0L, decimals)));
    EXPECT_EQ(one_shot.out,
              "Required collet bore diameter = " + std::string(shown) + " " + unit + "\n");
    EXPECT_EQ(one_shot.status, 0);
    EXPECT_TRUE(one_shot.err.starts_with("warning: each jaw bears on 0.000")) << one_shot.err;
    EXPECT_TRUE(one_shot.err.ends_with(" flat (0%); a slot under " + std::string(tenth) + " " +
                                       unit + " leaves a tenth of it\n"))
        << one_shot.err;
    EXPECT_TRUE(dialog.out.ends_with("] ? \n" + one_shot.out)) << dialog.out;
    EXPECT_EQ(dialog.status, 0);
    EXPECT_EQ(dialog.err, one_shot.err);
    EXPECT_EQ(row.substr(0, size_columns + 12).substr(size_columns),
              right_aligned(std::string(shown) + "*", 12));
    return;
  }
  // The message names the widest slot of the unit's decimals that leaves a jaw: the
  // limit, less the jaw of a 1e-12 share of the flats that counts as none, rounded
  // down. No case here lies within the margin of a width of those decimals.
  const long double units =
      flats * (c.angle.sine - 1e-12L * c.angle.cosine) * std::pow(10.0L, decimals);
  const long double margin = units * 1e-15L;
  ASSERT_GT(units - std::floor(units), margin);
  ASSERT_LT(units - std::floor(units), 1 - margin);
  char widest[80];
  std::snprintf(widest, sizeof widest, "the widest slot that leaves one is %.*f %s.\n", decimals,
                static_cast<double>(std::floor(units) / std::pow(10.0L, decimals)), unit.c_str());
  const std::string tail = " " + unit + " slots leave no jaw on " + std::string(c.flats_text) +
                           " " + unit + " " + std::string(shape_of(c.angle.sides)) + " stock; " +
                           widest;
  EXPECT_EQ(one_shot.out, "");
  EXPECT_EQ(one_shot.status, 1);
  EXPECT_TRUE(one_shot.err.starts_with("No bore diameter: ")) << one_shot.err;
  EXPECT_TRUE(one_shot.err.ends_with(tail)) << one_shot.err;
  EXPECT_EQ(one_shot.err.find('\n'), one_shot.err.size() - 1) << one_shot.err;
  EXPECT_TRUE(dialog.out.ends_with("] ? \n")) << dialog.out;
  EXPECT_EQ(dialog.status, 1);
  EXPECT_EQ(dialog.err, one_shot.err);
  // The chart's cell is empty, and a note below the chart says why.
  EXPECT_EQ(chart.err, "");
  ASSERT_EQ(chart_lines.size(), 6u) << chart.out;
  EXPECT_EQ(row.size(), size_columns) << row;  // the sizes alone
  EXPECT_EQ(chart_lines[3], "");
  EXPECT_TRUE(chart_lines[4].starts_with("Empty cells: ")) << chart_lines[4];
}

std::vector<LimitJob> limit_jobs() {
  std::vector<LimitJob> jobs;
  for (const test_support::ExactAngle& angle : test_support::kExactAngles) {
    for (const Near near : {Near::under, Near::at, Near::over}) {
      jobs.push_back({angle, 0.0625, "1/16", false, near});
      jobs.push_back({angle, 1, "1", false, near});
      jobs.push_back({angle, 10, "10", true, near});
    }
  }
  return jobs;
}

INSTANTIATE_TEST_SUITE_P(Counts, ColletAtTheSlotLimit, testing::ValuesIn(limit_jobs()));

TEST(ColletAtTheSlotLimit, HalfTheHexFlatsLeavesNoJaw) {
  // The slots at the two ends of each flat meet in its middle.
  for (const Args& job : {Args{"6", "3/16", "3/32"}, Args{"6", "1/16", "1/32"},
                          Args{"6", "1", "0.5"}, Args{"--mm", "6", "10", "5"}}) {
    const ProgramRun run = collet(job);
    EXPECT_EQ(run.status, 1) << job[1];
    EXPECT_EQ(run.out, "") << job[1];
    EXPECT_TRUE(run.err.starts_with("No bore diameter: ")) << run.err;
  }
  EXPECT_EQ(collet({"6", "1", "0.5"}).err,
            "No bore diameter: 1/2 in slots leave no jaw on 1 in hex stock; the widest slot that "
            "leaves one is 0.4999 in.\n");
  const ProgramRun chart = collet({"--chart", "--sides", "6", "--slot", "1/32"});
  EXPECT_EQ(chart.status, 0);
  EXPECT_EQ(split(chart.out, "\n")[2], "1/16          0.0625     1.588");
}

struct WarnedJob {
  Args job;
  std::string_view result;  // the result line, as the formula has always given it
  std::string_view warning;
};

void PrintTo(const WarnedJob& c, std::ostream* os) {
  for (const std::string& arg : c.job)
    *os << '\'' << arg << "' ";
}

class ColletWarnings : public testing::TestWithParam<WarnedJob> {};

// A job no stock and collet can be keeps its result line and status 0, with one
// warning line on standard error that stands right above the result line.
TEST_P(ColletWarnings, StandAboveTheResultLine) {
  const WarnedJob& c = GetParam();
  const std::string result = "Required collet bore diameter = " + std::string(c.result) + " in\n";
  const std::string warning = "warning: " + std::string(c.warning) + "\n";
  const ProgramRun one_shot = collet(c.job);
  EXPECT_EQ(one_shot.out, result);
  EXPECT_EQ(one_shot.err, warning);
  EXPECT_EQ(one_shot.status, 0);
  const std::string replies = c.job[0] + "\n" + c.job[1] + "\n" + c.job[2] + "\n";
  const ProgramRun dialog = collet({}, replies);
  // Nothing is echoed into a pipe: the newline that opens the result ends the line
  // of prompts.
  EXPECT_TRUE(dialog.out.ends_with("] ? \n" + result)) << dialog.out;
  EXPECT_EQ(dialog.err, warning);
  EXPECT_EQ(dialog.status, 0);
  // Both streams on one pipe, as on a screen.
  const test_support::Streams joined{.join_stderr = true};
  EXPECT_EQ(collet(c.job, "", joined).out, warning + result);
  EXPECT_TRUE(collet({}, replies, joined).out.ends_with("] ? \n" + warning + result));
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, ColletWarnings,
    testing::Values(
        WarnedJob{{"1", "0.1875", "0.045"}, "0.1928", "a polygon has at least 3 sides"},
        WarnedJob{
            {"2", "0.1875", "0.045"}, "40813622119262.4000", "a polygon has at least 3 sides"},
        WarnedJob{{"-6", "0.1875", "0.045"}, "0.2466", "a polygon has at least 3 sides"},
        WarnedJob{{"6", "-0.1875", "0.045"},
                  "0.2466",
                  "the across-flats dimension is negative; its sign changes the result"},
        // The sign slip adds the slot term: 0.2466 in place of 0.1958.
        WarnedJob{{"6", "0.1875", "-0.045"},
                  "0.2466",
                  "the slot width is negative; its sign changes the result"},
        WarnedJob{{"6", "-3/16", "-0.045"},
                  "0.1958",
                  "the across-flats dimension and the slot width are negative; their signs "
                  "change the result"},
        // Jaws that bear on less than a tenth of their flats: 12-sided 3/16 in stock
        // keeps 0.00003 in of its 0.0502 in flats with 0.0485 in slots; the 1/8 in
        // octagon 6% with the default slot. The slot that leaves a tenth is 0.9 F sin,
        // rounded down; 0.0437 in leaves 9.95% (shown rounded down), 0.0436 10.2%.
        WarnedJob{{"12", "3/16", "0.0485"},
                  "0.1875",
                  "each jaw bears on 0.0000 in of a 0.0502 in flat (0%); a slot under 0.0436 in "
                  "leaves a tenth of it"},
        WarnedJob{{"8", "1/8", "0.045"},
                  "0.1250",
                  "each jaw bears on 0.0031 in of a 0.0518 in flat (5%); a slot under 0.0430 in "
                  "leaves a tenth of it"},
        WarnedJob{{"12", "3/16", "0.0437"},
                  "0.1876",
                  "each jaw bears on 0.0050 in of a 0.0502 in flat (9%); a slot under 0.0436 in "
                  "leaves a tenth of it"},
        WarnedJob{{"-4", "1", "-0.1"},
                  "1.3180",
                  "a polygon has at least 3 sides; the slot width is negative; its sign changes "
                  "the result"}));

TEST(ColletWarnings, AJawOfATenthOrMoreIsNotTold) {
  const ProgramRun run = collet({"12", "3/16", "0.0436"});
  EXPECT_EQ(run.out, "Required collet bore diameter = 0.1876 in\n");
  EXPECT_EQ(run.err, "");
  // In millimetres: F = 3 mm, sin and cos of 22.5 degrees from their closed forms.
  const ProgramRun metric = collet({"--mm", "8", "3", "1.143"});
  EXPECT_EQ(metric.out, "Required collet bore diameter = 3.000 mm\n");
  EXPECT_EQ(metric.err,
            "warning: each jaw bears on 0.005 mm of a 1.243 mm flat (0%); a slot under 1.033 mm "
            "leaves a tenth of it\n");
  EXPECT_EQ(metric.status, 0);
}

TEST(ColletDetails, FollowTheResultWhenAskedFor) {
  // The default job's block, worked by hand (see the plain terminal's test of it).
  const std::string result = "Required collet bore diameter = 0.1958 in\n";
  const std::string block =
      "  Bore:               4.973 mm\n"
      "  Jaw:                0.0563 in of each 0.1083 in flat (52%)\n"
      "  Widest slot:        0.0937 in leaves a jaw\n"
      "  Number drills:      #10 0.1935 in (-0.0023), #9 0.1960 in (+0.0002)\n"
      "  Fractional drills:  3/16 0.1875 in (-0.0083), 13/64 0.2031 in (+0.0074)\n"
      "  Metric drills:      4.9 mm 0.1929 in (-0.0029), 5.0 mm 0.1969 in (+0.0011)\n";
  for (const char* option : {"-d", "--details"}) {
    const ProgramRun one_shot = collet({option, "6", "3/16", "0.045"});
    EXPECT_EQ(one_shot.out, result + block);
    EXPECT_EQ(one_shot.status, 0);
    // From a pipe as well.
    const ProgramRun piped = collet({option}, "\n\n\n");
    EXPECT_TRUE(piped.out.ends_with("] ? \n" + result + block)) << piped.out;
  }
  // Without the option the one-shot form and a piped dialog keep their result alone.
  EXPECT_EQ(collet({"6", "3/16", "0.045"}).out, result);
  EXPECT_TRUE(collet({}, "\n\n\n").out.ends_with("] ? \n" + result));
  // A job without a bore has no details; a warned one has them below its result.
  const ProgramRun none = collet({"-d", "6", "1/16", "0.045"});
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.status, 1);
  const ProgramRun narrow = collet({"-d", "--mm", "8", "3", "1.143"});
  EXPECT_TRUE(
      narrow.out.starts_with("Required collet bore diameter = 3.000 mm\n"
                             "  Bore:               0.1181 in\n"
                             "  Jaw:                0.005 mm of each 1.243 mm flat (0%)\n"))
      << narrow.out;
  EXPECT_TRUE(narrow.err.starts_with("warning: each jaw bears on 0.005 mm")) << narrow.err;
}

// Stock as measured: across corners C gives F = C cos(180 / N), a height h from a flat
// to the opposite corner F = 2h / (1 + 1 / cos(180 / N)), worked here by hand.
TEST(ColletStockAsMeasured, AcrossCornersAndHeightGiveTheBoreOfTheirAcrossFlats) {
  struct Row {
    Args args;
    std::string_view shown;
  };
  const Row rows[] = {
      // 3/16 in hex is 0.21650635 in across corners; its bore is the default job's.
      {{"--corners", "6", "0.2165063509461097", "0.045"}, "0.1958 in"},
      // A slot of 0 bores the stock's corners: the size given.
      {{"--corners", "4", "1", "0"}, "1.0000 in"},
      {{"--mm", "--corners", "6", "10", "0"}, "10.000 mm"},
      // A triangle's height is 3/2 of across flats: 0.28125 in is 3/16 in stock.
      {{"--height", "3", "0.28125", "0.045"}, "0.3004 in"},
      // A pentagon 1 in high is 2 / sqrt 5 across flats, 2 / (sqrt 5 cos 36) =
      // 8 / (sqrt 5 (1 + sqrt 5)) = 1.1056 in across corners.
      {{"--height", "5", "1", "0"}, "1.1056 in"},
  };
  for (const Row& row : rows) {
    const ProgramRun run = collet(row.args);
    EXPECT_EQ(run.out, "Required collet bore diameter = " + std::string(row.shown) + "\n")
        << testing::PrintToString(row.args);
    EXPECT_EQ(run.status, 0);
  }
  // The dialog names what it asks for, and with --height offers 3 sides.
  const ProgramRun corners = collet({"--corners"}, "6\n0.2165063509461097\n\n");
  EXPECT_EQ(corners.out,
            "\nCYLINDRICAL COLLETS FOR POLYGONAL STOCK\n\n"
            "Number of stock polygon sides [6] ? Stock across corners dimension [0.1875 in] ? "
            "Collet slot width [0.045 in] ? \nRequired collet bore diameter = 0.1958 in\n");
  const ProgramRun height = collet({"--height"}, "\n0.28125\n\n");
  EXPECT_EQ(height.out,
            "\nCYLINDRICAL COLLETS FOR POLYGONAL STOCK\n\n"
            "Number of stock polygon sides [3] ? Stock height from a flat to the opposite corner "
            "[0.1875 in] ? Collet slot width [0.045 in] ? \n"
            "Required collet bore diameter = 0.3004 in\n");
  // Without a bore, the message names the across-flats size it says it names: a 3 mm
  // triangle is 2 mm across flats, whose slots must be narrower than 2 sin 60 mm.
  const ProgramRun no_jaw = collet({"--mm", "--height", "3", "3", "2.6"});
  EXPECT_EQ(no_jaw.err,
            "No bore diameter: 2.6 mm slots leave no jaw on triangular stock of 2 mm across "
            "flats; the widest slot that leaves one is 1.732 mm.\n");
  EXPECT_EQ(no_jaw.status, 1);
  EXPECT_EQ(collet({"--corners"}, "6\n0.0722\n0.045\n").err,
            "No bore diameter: 0.045 in slots leave no jaw on hex stock of 0.062527034 in across "
            "flats; the widest slot that leaves one is 0.0312 in.\n");
  // From a pipe an even count with --height cannot be asked again.
  const ProgramRun even = collet({"--height"}, "6\n1\n0\n");
  EXPECT_EQ(even.status, 64);
  EXPECT_EQ(even.err,
            "collet: --height is for stock of an odd number of sides, 3 or more, whose flats face "
            "corners: not 6\n");
}

TEST(ColletStockAsMeasured, ChartHeadingsNameTheSizeAndEachColumnConvertsIt) {
  const ProgramRun height = collet({"--chart", "--height", "--flats", "1/4:1/2:1/4"});
  EXPECT_EQ(height.status, 0);
  const std::vector<std::string_view> lines = split(height.out, "\n");
  ASSERT_EQ(lines.size(), 5u) << height.out;
  // Odd counts by default; each column's own across flats: 2h / 3 for the triangle,
  // 2h / sqrt 5 for the pentagon, 2h cos(180/7) / (1 + cos(180/7)) for the heptagon
  // (cos(180/7) = 0.9009688679 from its series).
  EXPECT_EQ(lines[1], "Height (in)                 mm     3 sides     5 sides     7 sides");
  const double heptagon = 2 * 0.9009688679024191 / (1 + 0.9009688679024191);
  for (std::size_t row = 0; row < 2; ++row) {
    const double h = 0.25 * static_cast<double>(row + 1);
    const std::string_view line = lines[2 + row];
    expect_bore_cell(line.substr(30, 12), 3, 2 * h / 3, 0.045);
    expect_bore_cell(line.substr(42, 12), 5, 2 * h / std::sqrt(5.0), 0.045);
    expect_bore_cell(line.substr(54, 12), 7, h * heptagon, 0.045);
  }
  const ProgramRun corners =
      collet({"--chart", "--corners", "--csv", "--sides", "6", "--flats", "1:1:1", "--slot", "0"});
  EXPECT_EQ(corners.out,
            "Across corners,Across corners (in),Across corners (mm),Slot (in),Bore 6 sides (in)\r\n"
            "1 in,1.0000,25.400,0,1.0000\r\n");  // a label with its unit is no date
  const ProgramRun metric = collet({"--mm", "--chart", "--corners", "--flats", "5:5:1"});
  EXPECT_EQ(split(metric.out, "\n")[1], "Across corners mm     4 sides     6 sides     8 sides");
}

TEST(ColletJobs, ValuesAfterTheEndOfOptionsMayLookLikeOptions) {
  const ProgramRun run = collet({"--", "-6", "0.1875", "0.045"});
  EXPECT_EQ(run.out, "Required collet bore diameter = 0.2466 in\n");
  EXPECT_EQ(run.status, 0);
}

TEST(ColletOnAFullDisk, LostOutputWinsOverEveryOtherStatus) {
  const test_support::Streams full_stdout{.stdout_path = "/dev/full"};
  const test_support::Streams full_stderr{.stderr_path = "/dev/full"};
  struct Row {
    Args args;
    test_support::Streams streams;
  };
  const Row rows[] = {
      {{"8", "3/16", "0.045"}, full_stdout},
      {{"--help"}, full_stdout},
      {{"--version"}, full_stdout},
      {{"--chart"}, full_stdout},
      {{"--chart", "--flats", "1/64:10000/64:1/64"}, full_stdout},  // many gathered writes
      {{"0", "1", "0"}, full_stderr},
      {{"--bogus"}, full_stderr},
      {{}, full_stderr},  // the dialog with 0 sides: its message is lost
  };
  for (const Row& row : rows) {
    EXPECT_EQ(collet(row.args, "0\n", row.streams).status, 2) << testing::PrintToString(row.args);
  }  // Only the kit writes to standard error here, its line about the reply it did not
  // read whole: the program learns of the loss from the kit, shared or linked in.
  EXPECT_EQ(collet({}, "6.5\n\n\n", full_stderr).status, 2);
}

TEST(ColletChart, DefaultChartAgreesWithTheCalculation) {
  const ProgramRun run = collet({"--chart"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  const std::vector<std::string_view> lines = split(run.out, "\n");
  // The header, the rows, an empty line, the note on the empty cells and the one on
  // the marked bores, and the empty text after the last newline.
  ASSERT_EQ(lines.size(), 2 + 16 + 3 + 1) << run.out;
  EXPECT_EQ(lines.back(), "");
  EXPECT_EQ(lines[0], "Collet bore diameter in inches for a slot width of 0.045 in");
  EXPECT_EQ(lines[1], "Across flats (in)           mm     4 sides     6 sides     8 sides");
  const int sides[] = {4, 6, 8};
  for (int n = 1; n <= 16; ++n) {
    const std::string_view row = lines[1 + n];
    SCOPED_TRACE(row);
    // The fraction, left in a column of 10; the size to four decimals, right in the
    // next 10; the size in millimetres to three, right in the next 10; the bores,
    // right in columns of 12, and no blanks after the last.
    std::string_view fraction = row.substr(0, 10);
    fraction.remove_suffix(fraction.size() - fraction.find_last_not_of(' ') - 1);
    EXPECT_EQ(fraction, fraction_text(n, 16));
    EXPECT_EQ(number(row.substr(10, 10)), n / 16.0);  // sixteenths are exact in four decimals
    EXPECT_EQ(row.substr(20, 10), right_aligned(sixteenths_in_mm(n), 10));
    EXPECT_NE(row.back(), ' ');
    for (int column = 0; column < 3; ++column) {
      const std::size_t start = 30 + 12 * static_cast<std::size_t>(column);
      const std::string_view cell = row.substr(std::min(start, row.size()), 12);
      if (!jaw_left(sides[column], n / 16.0, 0.045)) {
        EXPECT_EQ(cell.find_first_not_of(' '), std::string_view::npos) << column;
        continue;
      }
      ASSERT_EQ(cell.size(), 12u);
      // A bore whose jaws bear on less than a tenth of their flats ends its column
      // with the mark.
      const bool narrow = slot_share(sides[column], n / 16.0, 0.045) > 0.9L;
      EXPECT_EQ(cell.ends_with('*'), narrow) << column;
      EXPECT_EQ(cell.find('.'), narrow ? 12u - 6 : 12u - 5);
      expect_bore_cell(narrow ? cell.substr(0, 11) : cell, sides[column], n / 16.0, 0.045);
    }
  }
  // The 1/8 in octagon's jaws bear on 6% of their flats.
  EXPECT_EQ(lines[3], "1/8           0.1250     3.175      0.1392      0.1266     0.1250*");
  // The shop's own figures for 3/16 stock and the default slot; 3/16 in is 4.7625 mm,
  // whose tie goes up. 1/16 in stock (1.5875 mm, up as well) leaves no jaw for
  // 0.045 in slots with 4, 6 or 8 sides (0.0442, 0.0313, 0.0239 in).
  EXPECT_EQ(lines[4], "3/16          0.1875     4.763      0.2247      0.1958      0.1897");
  EXPECT_EQ(lines[2], "1/16          0.0625     1.588");
  EXPECT_EQ(lines[18], "");
  EXPECT_EQ(lines[19],
            "Empty cells: 0.045 in slots leave no jaw on that stock; a slot must be narrower "
            "than across flats times sin(180 degrees / sides).");
  EXPECT_EQ(lines[20],
            "*: each jaw bears on less than a tenth of its flat; a narrower slot leaves more.");
}

TEST(ColletChart, CsvRecordsForASpreadsheet) {
  const ProgramRun run =
      collet({"--chart", "--csv", "--sides", "3,0,2", "--flats", "1/4:1/2:1/8", "--slot", "0"});
  EXPECT_EQ(run.status, 0);
  // A table for a spreadsheet, with blank fields where there is no bore: why they
  // are blank, and what is wrong with the jobs of 2 sides, goes to standard error.
  EXPECT_EQ(run.err,
            "warning: a polygon has at least 3 sides\n"
            "Empty cells: 0 sides make no polygon.\n");
  // Every record ends with CRLF, and no line feed stands alone.
  ASSERT_TRUE(run.out.ends_with("\r\n"));
  EXPECT_EQ(split(run.out, "\n").size(), split(run.out, "\r\n").size());
  std::vector<std::string_view> records = split(run.out, "\r\n");
  records.pop_back();
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0],
            "Across flats,Across flats (in),Across flats (mm),Slot (in),Bore 3 sides (in),"
            "Bore 0 sides (in),Bore 2 sides (in)");
  // The labels carry their unit, so that no spreadsheet takes them for dates.
  const char* const fractions[] = {"1/4 in", "3/8 in", "1/2 in"};
  for (std::size_t row = 0; row < 3; ++row) {
    const std::vector<std::string_view> fields = split(records[row + 1], ",");
    ASSERT_EQ(fields.size(), 7u) << records[row + 1];
    const double flats = 0.25 + 0.125 * static_cast<double>(row);
    EXPECT_EQ(fields[0], fractions[row]);
    EXPECT_EQ(number(fields[1]), flats);
    EXPECT_EQ(fields[2], sixteenths_in_mm(4 + 2 * static_cast<int>(row)));
    EXPECT_EQ(fields[3], "0");
    // Without a slot, the bore over a triangle is its circumscribed circle: twice the
    // distance across flats.
    EXPECT_EQ(number(fields[4]), 2 * flats);
    EXPECT_EQ(fields[5], "");  // 0 sides: no diameter, and the rest stands
    expect_bore_cell(fields[6], 2, flats, 0);
  }
}

TEST(ColletChart, CsvLeavesCellsWithoutAJawBlankAndSaysWhyOnStandardError) {
  const ProgramRun run = collet({"--chart", "--csv", "--flats", "1/16:1/8:1/16"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "Across flats,Across flats (in),Across flats (mm),Slot (in),Bore 4 sides (in),"
            "Bore 6 sides (in),Bore 8 sides (in)\r\n"
            "1/16 in,0.0625,1.588,0.045,,,\r\n"
            "1/8 in,0.1250,3.175,0.045,0.1392,0.1266,0.1250\r\n");
  // The narrow jaws of the 1/8 in octagon are noted too, its field a number still.
  EXPECT_EQ(run.err,
            "Empty cells: 0.045 in slots leave no jaw on that stock; a slot must be narrower "
            "than across flats times sin(180 degrees / sides).\n"
            "Narrow jaws: at some bores each jaw bears on less than a tenth of its flat; the "
            "text chart marks them with *.\n");
}

// For a spreadsheet set to a decimal-comma locale: semicolons between the fields, a
// comma in every number, the labels and headings as they are.
TEST(ColletChart, DecimalCommaCsvForDecimalCommaSpreadsheets) {
  const ProgramRun inches = collet({"--chart", "--csv", "--decimal-comma", "--sides", "0,6",
                                    "--flats", "1:1 1/8:1/8", "--slot", "0.05"});
  EXPECT_EQ(inches.status, 0);
  // 1 in hex stock, slot 0.05: 2 sqrt(0.05^2/4 + ((0.5 - 0.025 sin 30)/cos 30)^2) is
  // 1.12694...; 1 1/8 in: 1.27115.... Square 3 mm and 4 mm, slot 1: 3.3933, 4.7630.
  EXPECT_EQ(inches.out,
            "Across flats;Across flats (in);Across flats (mm);Slot (in);Bore 0 sides (in);"
            "Bore 6 sides (in)\r\n"
            "1 in;1,0000;25,400;0,05;;1,1269\r\n"
            "1 1/8 in;1,1250;28,575;0,05;;1,2712\r\n");
  EXPECT_EQ(inches.err, "Empty cells: 0 sides make no polygon.\n");
  const ProgramRun metric = collet({"--mm", "--chart", "--csv", "--decimal-comma", "--sides", "4",
                                    "--flats", "3:4:1", "--slot", "1"});
  EXPECT_EQ(metric.status, 0);
  EXPECT_EQ(metric.out,
            "Across flats (mm);Slot (mm);Bore 4 sides (mm)\r\n"
            "3,000;1;3,393\r\n"
            "4,000;1;4,763\r\n");
}

TEST(ColletChart, DecimalStepsReachTheirEnd) {
  const ProgramRun run = collet({"--chart", "--sides", "1", "--flats", "0.1:1:0.1"});
  EXPECT_EQ(run.status, 0);
  const std::vector<std::string_view> lines = split(run.out, "\n");
  ASSERT_EQ(lines.size(), 2 + 10 + 1) << run.out;
  EXPECT_EQ(lines[1], "Across flats (in)           mm      1 side");
  for (int n = 1; n <= 10; ++n) {
    const std::string_view row = lines[1 + n];
    SCOPED_TRACE(row);
    // Only a whole number of 128ths has a fraction.
    const std::string_view fraction = n == 5 ? "1/2       " : n == 10 ? "1         " : "          ";
    EXPECT_EQ(row.substr(0, 10), fraction);
    EXPECT_NEAR(number(row.substr(10, 10)), n / 10.0, 1e-12);
    // n tenths of an inch are 2.54 n mm, exactly three decimals.
    EXPECT_EQ(row.substr(20, 10), right_aligned(thousandths_text(2540 * n), 10));
    // One side: the bore is the hypotenuse of flats and slot.
    EXPECT_NEAR(number(row.substr(30)), std::hypot(n / 10.0, 0.045), 0.5e-4);
  }
}

TEST(ColletChart, CellsWithoutADiameterAreEmpty) {
  // 1 side, no slot: the bore is the size itself.
  const ProgramRun run =
      collet({"--chart", "--sides", "0,1,0", "--flats", "1/4:1/2:1/4", "--slot", "0"});
  EXPECT_EQ(run.status, 0);
  const std::string no_bore(12, ' ');
  EXPECT_EQ(run.out,
            "Collet bore diameter in inches for a slot width of 0 in\n"
            "Across flats (in)           mm     0 sides      1 side     0 sides\n"
            "1/4           0.2500     6.350" +
                no_bore + "      0.2500\n" + "1/2           0.5000    12.700" + no_bore +
                "      0.5000\n" + "\n" + "Empty cells: 0 sides make no polygon.\n");
  EXPECT_EQ(run.err, "warning: a polygon has at least 3 sides\n");
}

TEST(ColletChart, SizesInOtherUnitsAreConvertedToInches) {
  const ProgramRun run =
      collet({"--chart", "--sides", "6", "--flats", "1 mm:3mm:1 mm", "--slot", "0,015"});
  EXPECT_EQ(run.status, 0);
  const std::vector<std::string_view> lines = split(run.out, "\n");
  ASSERT_EQ(lines.size(), 2 + 3 + 1) << run.out;
  EXPECT_EQ(lines[0], "Collet bore diameter in inches for a slot width of 0.015 in");
  for (int mm = 1; mm <= 3; ++mm) {
    const std::string_view row = lines[1 + mm];
    EXPECT_EQ(row.substr(0, 10), "          ") << row;  // no whole number of 128ths
    EXPECT_NEAR(number(row.substr(10, 10)), mm / 25.4, 0.5e-4) << row;
    // The size as it was given, through inches and back.
    EXPECT_EQ(row.substr(20, 10), right_aligned(thousandths_text(1000 * mm), 10));
    expect_bore_cell(row.substr(30), 6, mm / 25.4, 0.015);
  }
}

TEST(ColletChart, TenThousandRowsAreTheMost) {
  const ProgramRun run = collet({"--chart", "--csv", "--sides", "6", "--flats", "1:10000:1"});
  EXPECT_EQ(run.status, 0);
  std::vector<std::string_view> records = split(run.out, "\r\n");
  ASSERT_EQ(records.size(), 1 + 10000 + 1);
  EXPECT_EQ(records[10000],
            "10000 in,10000.0000,254000.000,0.045," + std::string(records[10000].substr(37)));
  expect_bore_cell(split(records[10000], ",")[4], 6, 10000, 0.045);
}

}  // namespace
