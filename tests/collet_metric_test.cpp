// SPDX-License-Identifier: MIT
// Metric shops: the dialog, the one-shot job and the chart in millimetres (--mm),
// through the real executable, against bores worked out apart from the program; and
// the examples the help text, the README, the docs pages and the manual page show,
// run as written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/exact_angles.h"
#include "support/exact_decimal.h"
#include "support/run_program.h"

namespace {

using test_support::ProgramRun;
using Args = std::vector<std::string>;

ProgramRun collet(const Args& args, std::string_view input = "",
                  const test_support::Streams& streams = {}) {
  return test_support::run_program(COLLET_EXE, args, input, streams);
}

std::vector<std::string> lines_of(std::string_view text, std::string_view end = "\n") {
  std::vector<std::string> lines;
  for (std::size_t at; (at = text.find(end)) != std::string_view::npos;) {
    lines.emplace_back(text.substr(0, at));
    text.remove_prefix(at + end.size());
  }
  if (!text.empty()) lines.emplace_back(text);
  return lines;
}

std::string trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ')
    text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ')
    text.remove_suffix(1);
  return std::string(text);
}

// The bore by its closed form in long double, with the shop's degree factor, from
// the dimensions as the program holds them (doubles): a computation of its own,
// grouped as the geometry reads, not as the program's steps are.
long double closed_form_bore(int sides, double flats, double slot) {
  const long double t = 180.0L / sides * 0.017453292519943334L;
  const long double w = slot;
  const long double d = (flats / 2.0L - w / 2 * std::sin(t)) / std::cos(t);
  return 2 * std::sqrt(w * w / 4 + d * d);
}

// The shop's text for a bore in millimetres, three decimals, by the rule's own slow
// model (every digit of the double, then the two roundings on digit strings).
std::string shop_text(long double bore) {
  return oracle::real_text(static_cast<double>(bore),
                           {.conversion = 'f', .precision = 3, .alternate = false});
}

struct MetricJob {
  const char* sides;
  const char* flats;  // as typed
  const char* slot;
  double flats_mm;  // what that reads as
  double slot_mm;
  // The bore to three decimals, rounded half away from zero from its exact value
  // (worked to 50 digits with the same formula and degree factor).
  const char* shown;
};

// Ties at the third decimal come from one side without a slot (the bore is the size
// itself) and from a 3-4-5 triangle of flats and slot at one side.
const MetricJob kMetricJobs[] = {
    {"6", "4.7625", "1.143", 4.7625, 1.143, "4.973"},  // 4.97250008: the defaults
    {"6", "3/16 in", "0.045in", 4.7625, 1.143, "4.973"},
    {"6", "8", "1.2", 8, 1.2, "8.629"},  // 8.62863450
    {"4", "10", "1", 10, 1, "13.180"},   // 13.18012628
    {"8", "1 in", "1.143", 25.4, 1.143, "27.043"},
    {"3", "12", "0,8", 12, 0.8, "22.629"},  // 22.62850523, a decimal comma
    {"5", "6.35", "0.5", 6.35, 0.5, "7.502"},
    {"12", "2 cm", "1.5", 20, 1.5, "20.359"},
    {"4", "10", "0", 10, 0, "14.142"},  // the diagonal of the square
    {"6", "100", "3", 100, 3, "113.778"},
    {"8", "3", "1.143", 3, 1.143, "3.000"},    // 3.0000050
    {"1", "1.0625", "0", 1.0625, 0, "1.063"},  // an exact tie goes up
    // The double nearest 1.0005 lies below it, and its 16 digits are the tie.
    {"1", "1.0005", "0", 1.0005, 0, "1.001"},
    {"1", "0.6375", "0.85", 0.6375, 0.85, "1.063"},  // 1.0625 and 3.5e-15
    {"1", "0.0005", "0", 0.0005, 0, "0.001"},
};

class MetricJobs : public testing::TestWithParam<MetricJob> {};

void PrintTo(const MetricJob& job, std::ostream* os) {
  *os << job.sides << " sides, '" << job.flats << "', '" << job.slot << "'";
}

// The table's figures agree with a computation in long double, so neither is a copy
// of the program's.
TEST_P(MetricJobs, TableAgreesWithTheClosedForm) {
  const MetricJob& job = GetParam();
  const long double bore = closed_form_bore(std::atoi(job.sides), job.flats_mm, job.slot_mm);
  EXPECT_EQ(shop_text(bore), job.shown);
}

TEST_P(MetricJobs, OneShotDialogAndChartWriteTheSameBore) {
  const MetricJob& job = GetParam();
  const std::string result = "Required collet bore diameter = " + std::string(job.shown) + " mm\n";

  const ProgramRun one_shot = collet({"--mm", job.sides, job.flats, job.slot});
  EXPECT_EQ(one_shot.out, result);
  EXPECT_EQ(one_shot.status, 0);

  const ProgramRun dialog =
      collet({"-m"}, std::string(job.sides) + "\n" + job.flats + "\n" + job.slot + "\n");
  EXPECT_TRUE(dialog.out.ends_with("Collet slot width [1.143 mm] ? \n" + result)) << dialog.out;
  EXPECT_EQ(dialog.status, 0);

  const std::string one_size = std::string(job.flats) + ":" + job.flats + ":1";
  const ProgramRun chart =
      collet({"--mm", "--chart", "--sides", job.sides, "--flats", one_size, "--slot", job.slot});
  const std::vector<std::string> lines = lines_of(chart.out);
  // A bore whose jaws bear on less than a tenth of their flats is marked, and noted.
  const bool narrow = one_shot.err.starts_with("warning: each jaw bears on ");
  ASSERT_EQ(lines.size(), narrow ? 5u : 3u) << chart.out;
  EXPECT_EQ(trimmed(lines[2].substr(17)), std::string(job.shown) + (narrow ? "*" : "")) << lines[2];
  EXPECT_EQ(chart.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Millimetres, MetricJobs, testing::ValuesIn(kMetricJobs));

TEST(MetricDialog, AsksInMillimetresWithTheDefaultsConvertedExactly) {
  const ProgramRun run = collet({"--mm"});
  EXPECT_EQ(run.out,
            "\nCYLINDRICAL COLLETS FOR POLYGONAL STOCK\n\n"
            "Number of stock polygon sides [6] ? "
            "Stock across flats dimension [4.7625 mm] ? "
            "Collet slot width [1.143 mm] ? \n"
            "Required collet bore diameter = 4.973 mm\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
}

TEST(MetricDialog, TheMessagesAndStatusesStand) {
  const ProgramRun zero = collet({"--mm", "0", "8", "1.2"});
  EXPECT_EQ(zero.out, "");
  EXPECT_EQ(zero.err, "No bore diameter: the number of sides must not be 0.\n");
  EXPECT_EQ(zero.status, 1);
  const ProgramRun word = collet({"--mm", "6", "eight", "1.2"});
  EXPECT_EQ(word.status, 64);
  EXPECT_NE(word.err.find("'eight' gives no across-flats dimension"), std::string::npos);
  // --mm is no chart option: alone it is the dialog, and chart options still need
  // --chart.
  EXPECT_EQ(collet({"--mm", "--csv"}).status, 64);
  // A chart in millimetres shows three decimals: a finer step repeats its sizes.
  const ProgramRun fine = collet({"--chart", "--flats", "1:2:0.0005", "--mm"});
  EXPECT_EQ(fine.status, 64);
  EXPECT_NE(fine.err.find("a step finer than the chart shows sizes (0.001 mm"), std::string::npos)
      << fine.err;
}

// Nobody means 3/16 mm: from a pipe the reply is used as it reads, in millimetres, as
// every reply not read whole is, with a line on standard error and status 3; as an
// argument it is a usage error; with its unit it is read whole.
TEST(MetricDialog, ABareFractionIsNotTakenForMillimetresUnsaid) {
  const ProgramRun piped = collet({"--mm"}, "6\n3/16\n0.05\n");
  EXPECT_TRUE(piped.out.ends_with("] ? \nRequired collet bore diameter = " +
                                  shop_text(closed_form_bore(6, 0.1875, 0.05)) + " mm\n"))
      << piped.out;
  EXPECT_EQ(piped.err,
            "line 2, 'Stock across flats dimension': '3/16' could be 3/16 in (4.7625 mm) or "
            "0.1875 mm; used 0.1875 mm\n");
  EXPECT_EQ(piped.status, 3);

  const ProgramRun argument = collet({"--mm", "6", "1 1/2", "1.2"});
  EXPECT_EQ(argument.out, "");
  EXPECT_NE(argument.err.find("'1 1/2' gives no across-flats dimension: it is a fraction with no "
                              "unit: write 1 1/2 in, or the millimetres as a decimal"),
            std::string::npos)
      << argument.err;
  EXPECT_EQ(argument.status, 64);
  EXPECT_EQ(collet({"--mm", "--chart", "--flats", "1/8:1/4:1/16"}).status, 64);

  const ProgramRun with_unit = collet({"--mm"}, "6\n3/16 in\n0.045 in\n");
  EXPECT_TRUE(with_unit.out.ends_with("Required collet bore diameter = 4.973 mm\n"));
  EXPECT_EQ(with_unit.err, "");
  EXPECT_EQ(with_unit.status, 0);
}

// Jobs just under (by 1e-9 of it), at and over the slot limit F sin(180 / N) in
// millimetres, through the one-shot form, the dialog and the chart.
TEST(MetricSlotLimit, MessagesNameMillimetresAndTheWidestSlotToThreeDecimals) {
  struct Stock {
    int sides;
    const char* shape;
  };
  // The sines from their closed forms (support/exact_angles.h); a slot must leave a
  // jaw of more than a 1e-12 share of the flats.
  const Stock stocks[] = {{3, "triangular"}, {4, "square"}, {6, "hex"}, {8, "octagon"}};
  for (std::size_t i = 0; i < std::size(stocks); ++i) {
    const Stock stock = stocks[i];
    const test_support::ExactAngle& angle = test_support::kExactAngles[i];
    ASSERT_EQ(angle.sides, stock.sides);
    const long double limit = 8 * angle.sine;
    const long double thousandths = 8 * (angle.sine - 1e-12L * angle.cosine) * 1000;
    ASSERT_GT(thousandths - std::floor(thousandths), thousandths * 1e-15L);
    char widest[64];
    std::snprintf(widest, sizeof widest, "the widest slot that leaves one is %.3f mm.\n",
                  static_cast<double>(std::floor(thousandths) / 1000));
    for (const long double factor : {1 - 1e-9L, 1.0L, 1 + 1e-9L}) {
      char slot[40];
      std::snprintf(slot, sizeof slot, "%.17g", static_cast<double>(limit * factor));
      const std::string sides = std::to_string(stock.sides);
      SCOPED_TRACE(sides + " sides, slot " + slot);
      const ProgramRun one_shot = collet({"--mm", sides, "8", slot});
      const ProgramRun dialog = collet({"--mm"}, sides + "\n8\n" + slot + "\n");
      const ProgramRun chart =
          collet({"--mm", "--chart", "--sides", sides, "--flats", "8:8:1", "--slot", slot});
      const std::vector<std::string> rows = lines_of(chart.out);
      ASSERT_GE(rows.size(), 3u) << chart.out;
      if (factor < 1) {
        // The slots' edges cross a flat next to its middle: the bore is the size.
        EXPECT_EQ(one_shot.out, "Required collet bore diameter = 8.000 mm\n");
        // Its jaws are told to be narrow, and its cell marked.
        EXPECT_TRUE(one_shot.err.starts_with("warning: each jaw bears on 0.000 mm of a "))
            << one_shot.err;
        EXPECT_TRUE(dialog.out.ends_with("] ? \n" + one_shot.out)) << dialog.out;
        EXPECT_EQ(rows[2], "            8.000      8.000*");
        continue;
      }
      const std::string tail =
          " mm slots leave no jaw on 8 mm " + std::string(stock.shape) + " stock; " + widest;
      EXPECT_EQ(one_shot.out, "");
      EXPECT_EQ(one_shot.status, 1);
      EXPECT_TRUE(one_shot.err.starts_with("No bore diameter: ")) << one_shot.err;
      EXPECT_TRUE(one_shot.err.ends_with(tail)) << one_shot.err;
      EXPECT_EQ(dialog.err, one_shot.err);
      EXPECT_EQ(dialog.status, 1);
      ASSERT_EQ(rows.size(), 5u) << chart.out;
      EXPECT_EQ(rows[2], "            8.000");
      EXPECT_TRUE(rows[4].starts_with("Empty cells: ")) << rows[4];
      EXPECT_TRUE(
          rows[4].ends_with(" mm slots leave no jaw on that stock; a slot must be narrower "
                            "than across flats times sin(180 degrees / sides)."))
          << rows[4];
    }
  }
}

TEST(MetricSlotLimit, TheStockAndSlotAreNamedAsGiven) {
  // 1/16 in is 1.5875 mm; its hex takes slots up to 0.79375 mm, rounded down.
  const ProgramRun run = collet({"-m", "6", "1/16 in", "1.143"});
  EXPECT_EQ(run.err,
            "No bore diameter: 1.143 mm slots leave no jaw on 1.5875 mm hex stock; the widest "
            "slot that leaves one is 0.793 mm.\n");
  EXPECT_EQ(run.status, 1);
  const ProgramRun nothing = collet({"-m", "6", "0", "1"});
  EXPECT_EQ(nothing.err,
            "No bore diameter: stock of 0 mm across flats leaves nothing for a jaw to hold.\n");
  // Warnings have no lengths in them: the same in either unit.
  const ProgramRun warned = collet({"-m", "6", "8", "-1.2"});
  EXPECT_EQ(warned.err, "warning: the slot width is negative; its sign changes the result\n");
  EXPECT_EQ(warned.out,
            "Required collet bore diameter = " + shop_text(closed_form_bore(6, 8, -1.2)) + " mm\n");
}

// The text chart: the size right under its 17-character heading, then the bores in
// columns of 12, all to three decimals; CSV headings name the unit.
TEST(MetricChart, DefaultChartRunsFrom2To25MillimetresByHalves) {
  const ProgramRun run = collet({"--mm", "--chart"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> lines = lines_of(run.out);
  // The header, the rows, an empty line and the notes on the empty cells and on the
  // marked bores.
  ASSERT_EQ(lines.size(), 2u + 47u + 3u) << run.out;
  EXPECT_EQ(lines[0], "Collet bore diameter in millimetres for a slot width of 1.143 mm");
  EXPECT_EQ(lines[1], "Across flats (mm)     4 sides     6 sides     8 sides");
  const int sides[] = {4, 6, 8};
  int empty_cells = 0;
  int marked_cells = 0;
  for (int half = 0; half < 47; ++half) {
    const std::string& row = lines[2 + static_cast<std::size_t>(half)];
    SCOPED_TRACE(row);
    const double flats = 2 + 0.5 * half;
    // Every size has at most one decimal: its text is exact.
    std::ostringstream size;
    size << 2 + half / 2 << (half % 2 == 0 ? ".000" : ".500");
    EXPECT_EQ(trimmed(row.substr(0, 17)), size.str());
    for (std::size_t column = 0; column < 3; ++column) {
      const std::string cell = row.substr(std::min(row.size(), 17 + 12 * column), 12);
      // The slots leave a jaw only while they are narrower than F sin(180 / N): none
      // of these sizes comes within 0.005 mm of that.
      if (flats * std::sin(std::numbers::pi_v<long double> / sides[column]) <= 1.143L) {
        EXPECT_EQ(trimmed(cell), "") << sides[column];
        ++empty_cells;
        continue;
      }
      EXPECT_EQ(cell.size(), 12u);
      // Jaws that bear on less than a tenth of their flats: the slot over 0.9 F sin.
      const bool narrow =
          flats * std::sin(std::numbers::pi_v<long double> / sides[column]) * 0.9L < 1.143L;
      EXPECT_EQ(trimmed(cell),
                shop_text(closed_form_bore(sides[column], flats, 1.143)) + (narrow ? "*" : ""));
      marked_cells += narrow ? 1 : 0;
    }
  }
  // 2 mm hex and octagon, 2.5 mm octagon; 2.5 mm hex and 3 mm octagon marked.
  EXPECT_EQ(empty_cells, 3);
  EXPECT_EQ(marked_cells, 2);
  EXPECT_EQ(lines[51],
            "*: each jaw bears on less than a tenth of its flat; a narrower slot leaves more.");
  EXPECT_EQ(lines[49], "");
  EXPECT_EQ(lines[50],
            "Empty cells: 1.143 mm slots leave no jaw on that stock; a slot must be narrower "
            "than across flats times sin(180 degrees / sides).");
  // The shop's figure for 8 mm hex: 8.654 in the 6 sides column.
  EXPECT_EQ(lines[2 + 12], "            8.000      10.235       8.654       8.265");
}

TEST(MetricChart, CsvHeadingsAndRecordsInMillimetres) {
  const ProgramRun run =
      collet({"--mm", "--chart", "--csv", "--sides", "4,6", "--flats", "6:8:1", "--slot", "1.2"});
  EXPECT_EQ(run.status, 0);
  const std::vector<std::string> records = lines_of(run.out, "\r\n");
  ASSERT_EQ(records.size(), 4u) << run.out;
  EXPECT_EQ(records[0], "Across flats (mm),Slot (mm),Bore 4 sides (mm),Bore 6 sides (mm)");
  for (int mm = 6; mm <= 8; ++mm) {
    EXPECT_EQ(records[static_cast<std::size_t>(mm - 5)],
              std::to_string(mm) + ".000,1.2," + shop_text(closed_form_bore(4, mm, 1.2)) + "," +
                  shop_text(closed_form_bore(6, mm, 1.2)));
  }
  // Sizes in inches are converted into millimetres: 1/4 in is 6.35 mm.
  const ProgramRun inches = collet({"-m", "--chart", "--csv", "--sides", "4", "--flats",
                                    "1/4 in:1/4in:1", "--slot", "0.045 in"});
  EXPECT_EQ(lines_of(inches.out, "\r\n").at(1),
            "6.350,1.143," + shop_text(closed_form_bore(4, 6.35, 1.143)));
}

// Where a line of a dialog's transcript shows a prompt: the prompt ends with "] ?"
// and what follows its blank is the reply typed.
std::size_t prompt_end(std::string_view line) {
  const std::size_t at = line.find("] ?");
  return at == std::string_view::npos ? at : at + 3;
}

// Runs every example of `text` that starts with "$ collet" after `indent`, and
// compares what it prints with the lines that follow it, up to the next command, a
// line that is not indented (for a fenced block, its closing line) or the end. A
// transcript of the dialog is played through a pipe: its replies are the input, and
// the output is the transcript without them and without the line ends their Enter
// keys made.
// A page that wraps a long line to fit its width is compared word by word.
std::string words_of(std::string_view text) {
  std::istringstream in{std::string(text)};
  std::string words;
  for (std::string word; in >> word;)
    words += word + " ";
  return words;
}

void expect_examples_as_printed(const std::vector<std::string>& text, std::string_view indent,
                                int& examples, bool wrapped = false) {
  const std::string shell = std::string(indent) + "$ ";
  const std::string prompt = shell + "collet";
  for (std::size_t at = 0; at < text.size(); ++at) {
    // A command line with redirections or pipes is the shell's, not the program's.
    if (!text[at].starts_with(prompt) || text[at].find_first_of("<>|") != std::string::npos) {
      continue;
    }
    ++examples;
    std::istringstream words(text[at].substr(prompt.size()));
    Args args;
    for (std::string word; words >> word;)
      args.push_back(word);
    std::vector<std::string> shown;
    for (std::size_t next = at + 1;
         next < text.size() && !text[next].starts_with(shell) && text[next] != "```" &&
         text[next] != ".fi" && (text[next].empty() || text[next].starts_with(indent));
         ++next) {
      shown.push_back(text[next].empty() ? "" : text[next].substr(indent.size()));
    }
    while (!shown.empty() && shown.back().empty())
      shown.pop_back();
    std::string output;
    std::string input;
    for (const std::string& line : shown) {
      const std::size_t end = prompt_end(line);
      if (end == std::string::npos) {
        output += line + "\n";
      } else {
        output += line.substr(0, end) + " ";
        input += (end < line.size() ? line.substr(end + 1) : "") + "\n";
      }
    }
    // As a screen shows it: standard error among standard output.
    ProgramRun run = collet(args, input, {.join_stderr = true});
    // CSV records end with CRLF; a text shows them as lines.
    for (std::size_t cr; (cr = run.out.find('\r')) != std::string::npos;)
      run.out.erase(cr, 1);
    if (wrapped) {
      EXPECT_EQ(words_of(run.out), words_of(output)) << text[at];
    } else {
      EXPECT_EQ(run.out, output) << text[at];
    }
  }
}

std::vector<std::string> file_lines(const std::string& path) {
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  return lines_of(all.str());
}

TEST(Examples, TheHelpShowsWhatTheProgramPrints) {
  const ProgramRun help = collet({"--help"});
  int examples = 0;
  expect_examples_as_printed(lines_of(help.out), "  ", examples);
  EXPECT_GE(examples, 2);
}

TEST(Examples, TheReadmeShowsWhatTheProgramPrints) {
  const std::vector<std::string> readme = file_lines(COLLET_SOURCE_DIR "/README.md");
  ASSERT_FALSE(readme.empty());
  int examples = 0;
  expect_examples_as_printed(readme, "", examples);
  EXPECT_GE(examples, 1);
}

// Every page under docs/ beside the README, so that an example moved or added there is
// run too.
TEST(Examples, TheDocsPagesShowWhatTheProgramPrints) {
  std::vector<std::filesystem::path> pages;
  for (const auto& entry : std::filesystem::directory_iterator(COLLET_SOURCE_DIR "/docs")) {
    if (entry.path().extension() == ".md") pages.push_back(entry.path());
  }
  std::sort(pages.begin(), pages.end());
  ASSERT_FALSE(pages.empty());
  int examples = 0;
  for (const std::filesystem::path& page : pages) {
    SCOPED_TRACE(page.filename().string());
    const std::vector<std::string> text = file_lines(page.string());
    ASSERT_FALSE(text.empty());
    expect_examples_as_printed(text, "", examples);
  }
  EXPECT_GE(examples, 6);
}

// The manual page's examples as man shows them: bold dropped, the escapes for a
// minus sign and a quote written as the characters; a line too long for the page is
// broken at its blanks.
TEST(Examples, TheManualPageShowsWhatTheProgramPrints) {
  std::vector<std::string> page = file_lines(COLLET_SOURCE_DIR "/docs/collet.1");
  ASSERT_FALSE(page.empty());
  for (std::string& line : page) {
    for (const auto& [escape, shown] : {std::pair{"\\fB", ""}, std::pair{"\\fP", ""},
                                        std::pair{"\\-", "-"}, std::pair{"\\(aq", "'"}}) {
      for (std::size_t at; (at = line.find(escape)) != std::string::npos;)
        line.replace(at, std::string_view(escape).size(), shown);
    }
  }
  int examples = 0;
  expect_examples_as_printed(page, "", examples, true);
  EXPECT_GE(examples, 6);
}

}  // namespace
