// The calculator as a shop command: its options, a job given as arguments and the
// bore chart, through the real executable, with standard output and standard error
// read apart and the exit status.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <numeric>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "support/closed_form_bore.h"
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

TEST(ColletOptions, HelpAndVersionGoToStandardOutput) {
  for (const char* help : {"--help", "-h"}) {
    const ProgramRun run = collet({help});
    EXPECT_EQ(run.status, 0) << help;
    EXPECT_TRUE(run.out.starts_with("Usage: collet\n")) << run.out;
    for (const char* option : {"--chart", "--sides", "--flats", "--slot", "--csv", "--version"}) {
      EXPECT_NE(run.out.find(option), std::string::npos) << option;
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

std::string quoted(const std::string& arg) {
  std::string text = "'";
  text.append(arg).append("'");
  return text;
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
    testing::Values(UsageCase{{"--bogus"}, "unrecognized option '--bogus'"},
                    UsageCase{{"--s", "4"}, "ambiguous option '--s'"}, UsageCase{{"-x"}, "'-x'"},
                    UsageCase{{"--help=1"}, "'--help'"},
                    UsageCase{{"--chart", "--sides"}, "--sides"}, UsageCase{{"--csv"}, "--chart"},
                    UsageCase{{"--slot", "0.05"}, "--chart"}, UsageCase{{"--chart", "6"}, "'6'"},
                    // Options stand before the job.
                    UsageCase{{"6", "1", "0", "--csv"}, "three"}));

INSTANTIATE_TEST_SUITE_P(
    ChartValues, ColletUsageErrors,
    testing::Values(UsageCase{{"--chart", "--sides", "4,x"}, "'x'"},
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
                    UsageCase{{"--chart", "--slot", "-inf"}, "finite"}));

INSTANTIATE_TEST_SUITE_P(
    Jobs, ColletUsageErrors,
    testing::Values(UsageCase{{"6"}, "three"}, UsageCase{{"6", "1"}, "three"},
                    UsageCase{{"6", "1", "0", "1"}, "three"},
                    // No default is taken for an argument that gives no value.
                    UsageCase{{"abc", "1", "0"}, "'abc' gives no number of sides"},
                    UsageCase{{"70000", "1", "0"}, "'70000'"},
                    UsageCase{{"6", "x", "0"}, "'x' gives no across-flats dimension"},
                    UsageCase{{"6", "1", ""}, "'' gives no slot width"},
                    // Longer than the message is gathered in: still written whole.
                    UsageCase{{"6", std::string(3000, 'x'), "0"}, quoted(std::string(3000, 'x'))}));

struct JobCase {
  Args job;                // SIDES FLATS SLOT
  std::string_view shown;  // the diameter as the shop's figures give it; "" where none is at hand
  int status;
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
    EXPECT_EQ(job.err, "");
    if (!c.shown.empty()) {
      EXPECT_EQ(job.out, "Required collet bore diameter = " + std::string(c.shown) + " in\n");
    }
  } else {
    EXPECT_EQ(job.out, "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    ShopFigures, ColletJobs,
    testing::Values(JobCase{{"6", "0.1875", "0.045"}, "0.1958", 0},
                    JobCase{{"8", "3/16", "0.045"}, "0.1897", 0},
                    JobCase{{"4", "1", "0"}, "1.4142", 0}, JobCase{{"8", "1", "0.1"}, "1.0458", 0},
                    JobCase{{"-6", "0.1875", "0.045"}, "0.2466", 0},  // not taken for an option
                    JobCase{{"6", "-0.1875", "0.045"}, "0.2466", 0},
                    JobCase{{"6.5", "0.1875", "0.045"}, "0.1958", 0},  // read as 6
                    JobCase{{"1", "0.03125", "0"}, "0.0313", 0},       // the tie goes up
                    JobCase{{"3", "3/16", "0.045"}, "0.3004", 0},
                    JobCase{{"6", "1 1/2", "1/32"}, "1.7143", 0},
                    JobCase{{"4", "1-1/2", "0.05"}, "2.0719", 0},
                    // Decimal commas, digit groups and lengths in other units.
                    JobCase{{"6", "0,1875", "0,045"}, "0.1958", 0},
                    JobCase{{"6", "4.7625mm", "1.143 mm"}, "0.1958", 0},
                    JobCase{{"8", "4.76 mm", "0.045"}, "0.1896", 0},
                    JobCase{{"1,000", "1", "0"}, "1.0000", 0},
                    JobCase{{"2", "0.1875", "0.045"}, "", 0},  // a huge diameter, every digit
                    JobCase{{"0", "0.1875", "0.045"}, "", 1},
                    JobCase{{"6", "1e200", "0"}, "", 1},  // the radicand overflows
                    JobCase{{"6", "inf", "0.045"}, "", 1}, JobCase{{"6", "0.1875", "nan"}, "", 1}));

TEST(ColletJobs, MessagesWithoutADiameterGoToStandardError) {
  const ProgramRun job = collet({"0", "0.1875", "0.045"});
  EXPECT_EQ(job.out, "");
  EXPECT_EQ(job.err, kZeroSides);
  EXPECT_EQ(collet({"6", "1e200", "0"}).err, kNoFinite);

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
      {{"0", "1", "0"}, full_stderr},
      {{"--bogus"}, full_stderr},
      {{}, full_stderr},  // the dialog with 0 sides: its message is lost
  };
  for (const Row& row : rows) {
    EXPECT_EQ(collet(row.args, "0\n", row.streams).status, 2) << testing::PrintToString(row.args);
  }
}

TEST(ColletChart, DefaultChartAgreesWithTheCalculation) {
  const ProgramRun run = collet({"--chart"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  const std::vector<std::string_view> lines = split(run.out, "\n");
  ASSERT_EQ(lines.size(), 2 + 16 + 1) << run.out;  // header, rows, and after the last newline
  EXPECT_EQ(lines.back(), "");
  EXPECT_EQ(lines[0], "Collet bore diameter in inches for a slot width of 0.045 in");
  EXPECT_EQ(lines[1], "Across flats (in)        4 sides     6 sides     8 sides");
  const int sides[] = {4, 6, 8};
  for (int n = 1; n <= 16; ++n) {
    const std::string_view row = lines[1 + n];
    SCOPED_TRACE(row);
    // The fraction, left in a column of 10; the size to four decimals, right in the
    // next 10; the bores, right in columns of 12.
    ASSERT_EQ(row.size(), 20 + 3 * 12);
    std::string_view fraction = row.substr(0, 10);
    fraction.remove_suffix(fraction.size() - fraction.find_last_not_of(' ') - 1);
    EXPECT_EQ(fraction, fraction_text(n, 16));
    EXPECT_EQ(number(row.substr(10, 10)), n / 16.0);  // sixteenths are exact in four decimals
    for (int column = 0; column < 3; ++column) {
      const std::string_view cell = row.substr(20 + 12 * column, 12);
      EXPECT_EQ(cell.find('.'), 12u - 5);
      expect_bore_cell(cell, sides[column], n / 16.0, 0.045);
    }
  }
  // The shop's own figures for 3/16 stock and the default slot.
  EXPECT_EQ(lines[4], "3/16          0.1875      0.2247      0.1958      0.1897");
}

TEST(ColletChart, CsvRecordsForASpreadsheet) {
  const ProgramRun run =
      collet({"--chart", "--csv", "--sides", "3,0,2", "--flats", "1/4:1/2:1/8", "--slot", "0"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  // Every record ends with CRLF, and no line feed stands alone.
  ASSERT_TRUE(run.out.ends_with("\r\n"));
  EXPECT_EQ(split(run.out, "\n").size(), split(run.out, "\r\n").size());
  std::vector<std::string_view> records = split(run.out, "\r\n");
  records.pop_back();
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0],
            "Across flats,Across flats (in),Slot (in),Bore 3 sides (in),Bore 0 sides (in),"
            "Bore 2 sides (in)");
  const char* const fractions[] = {"1/4", "3/8", "1/2"};
  for (std::size_t row = 0; row < 3; ++row) {
    const std::vector<std::string_view> fields = split(records[row + 1], ",");
    ASSERT_EQ(fields.size(), 6u) << records[row + 1];
    const double flats = 0.25 + 0.125 * static_cast<double>(row);
    EXPECT_EQ(fields[0], fractions[row]);
    EXPECT_EQ(number(fields[1]), flats);
    EXPECT_EQ(fields[2], "0");
    // Without a slot, the bore over a triangle is its circumscribed circle: twice the
    // distance across flats.
    EXPECT_EQ(number(fields[3]), 2 * flats);
    EXPECT_EQ(fields[4], "");  // 0 sides: no diameter, and the rest stands
    expect_bore_cell(fields[5], 2, flats, 0);
  }
}

TEST(ColletChart, DecimalStepsReachTheirEnd) {
  const ProgramRun run = collet({"--chart", "--sides", "1", "--flats", "0.1:1:0.1"});
  EXPECT_EQ(run.status, 0);
  const std::vector<std::string_view> lines = split(run.out, "\n");
  ASSERT_EQ(lines.size(), 2 + 10 + 1) << run.out;
  EXPECT_EQ(lines[1], "Across flats (in)         1 side");
  for (int n = 1; n <= 10; ++n) {
    const std::string_view row = lines[1 + n];
    SCOPED_TRACE(row);
    // Only a whole number of 128ths has a fraction.
    const std::string_view fraction = n == 5 ? "1/2       " : n == 10 ? "1         " : "          ";
    EXPECT_EQ(row.substr(0, 10), fraction);
    EXPECT_NEAR(number(row.substr(10, 10)), n / 10.0, 1e-12);
    // One side: the bore is the hypotenuse of flats and slot.
    EXPECT_NEAR(number(row.substr(20)), std::hypot(n / 10.0, 0.045), 0.5e-4);
  }
}

TEST(ColletChart, CellsWithoutADiameterAreEmpty) {
  // 1 side, no slot: the bore is the size itself.
  const ProgramRun run =
      collet({"--chart", "--sides", "0,1,0", "--flats", "1/4:1/2:1/4", "--slot", "0"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "Collet bore diameter in inches for a slot width of 0 in\n"
            "Across flats (in)        0 sides      1 side     0 sides\n"
            "1/4           0.2500                  0.2500\n"
            "1/2           0.5000                  0.5000\n");
}

TEST(ColletChart, SizesInOtherUnitsAreConvertedToInches) {
  const ProgramRun run =
      collet({"--chart", "--sides", "6", "--flats", "1 mm:3mm:1 mm", "--slot", "0,045"});
  EXPECT_EQ(run.status, 0);
  const std::vector<std::string_view> lines = split(run.out, "\n");
  ASSERT_EQ(lines.size(), 2 + 3 + 1) << run.out;
  EXPECT_EQ(lines[0], "Collet bore diameter in inches for a slot width of 0.045 in");
  for (int mm = 1; mm <= 3; ++mm) {
    const std::string_view row = lines[1 + mm];
    EXPECT_EQ(row.substr(0, 10), "          ") << row;  // no whole number of 128ths
    EXPECT_NEAR(number(row.substr(10, 10)), mm / 25.4, 0.5e-4) << row;
    expect_bore_cell(row.substr(20), 6, mm / 25.4, 0.045);
  }
}

TEST(ColletChart, TenThousandRowsAreTheMost) {
  const ProgramRun run = collet({"--chart", "--csv", "--sides", "6", "--flats", "1:10000:1"});
  EXPECT_EQ(run.status, 0);
  std::vector<std::string_view> records = split(run.out, "\r\n");
  ASSERT_EQ(records.size(), 1 + 10000 + 1);
  EXPECT_EQ(records[10000], "10000,10000.0000,0.045," + std::string(records[10000].substr(23)));
  expect_bore_cell(split(records[10000], ",")[3], 6, 10000, 0.045);
}

}  // namespace
