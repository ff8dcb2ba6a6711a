// SPDX-License-Identifier: MIT
// The job list through the real executable: its table against hand-worked and
// independently computed bores, every kind of bad line with its row, its line on
// standard error and the run's status, and a workbook that cannot be written.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/closed_form_bore.h"
#include "support/run_program.h"

namespace {

using test_support::ProgramRun;
using Args = std::vector<std::string>;

constexpr std::string_view kHeading =
    "Line,Sides,Across flats (in),Slot (in),Bore (in),Jaw width (in),Status\r\n";

ProgramRun collet(const Args& args, std::string_view input = "") {
  return test_support::run_program(COLLET_EXE, args, input);
}

// The job list on standard input.
ProgramRun jobs(std::string_view list, Args more = {}) {
  Args args{"--jobs", "-"};
  args.insert(args.end(), more.begin(), more.end());
  return collet(args, list);
}

std::vector<std::string> records(const std::string& out) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = out.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(out.substr(start, end - start));
  }
  EXPECT_EQ(start, out.size()) << "a record without CRLF: " << out;
  return lines;
}

// A CSV record split at commas outside quotes, quotes removed.
std::vector<std::string> fields(const std::string& record) {
  std::vector<std::string> out(1);
  bool quoted = false;
  for (std::size_t i = 0; i < record.size(); ++i) {
    const char c = record[i];
    if (c == '"') {
      if (quoted && i + 1 < record.size() && record[i + 1] == '"') {
        out.back() += '"';
        ++i;
      } else {
        quoted = !quoted;
      }
    } else if (c == ',' && !quoted) {
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  return out;
}

// The jaw each pair of slots leaves on a flat: F tan(180/N) - w / cos(180/N), with
// the correctly rounded pi in long double.
double jaw_width(int sides, double flats, double slot) {
  const long double t = 3.14159265358979323846264338327950288L / sides;
  return static_cast<double>(flats * std::tan(t) - slot / std::cos(t));
}

TEST(JobList, TableOfHandWorkedBores) {
  // A heading, comments and empty lines are skipped; the values are found per line.
  const ProgramRun run = jobs(
      "\xef\xbb\xbfSides;Across flats;Slot\n"
      "# the shop's figures\n"
      "6,3/16,0.045\n"
      "\n"
      "   # indented\n"
      "4 1 0\n"
      "oct;1;0,1\n"
      "hex\t0,1875\t0,045\r\n"
      "8, \"1\", \"100 thou\"\n"  // quoted as CSV quotes
      "6 \"3/16\" 45thou\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // 6 sides, 3/16, 0.045: 0.1958, and a jaw of 0.1875 tan 30 - 0.045 / cos 30 =
  // 0.10825 - 0.05196 = 0.0563; the unit square's diagonal 1.4142 with the whole
  // flat, 1; 8 sides, 1, 0.1: 1.0458, jaw tan 22.5 - 0.1 / cos 22.5 = 0.3060.
  EXPECT_EQ(run.out, std::string(kHeading) +
                         "3,6,0.1875,0.045,0.1958,0.0563,ok\r\n"
                         "6,4,1,0,1.4142,1.0000,ok\r\n"
                         "7,8,1,0.1,1.0458,0.3060,ok\r\n"
                         "8,6,0.1875,0.045,0.1958,0.0563,ok\r\n"
                         "9,8,1,0.1,1.0458,0.3060,ok\r\n"
                         "10,6,0.1875,0.045,0.1958,0.0563,ok\r\n");
}

TEST(JobList, StockGivenAcrossCornersOrByItsHeight) {
  // 1 in across corners of hex stock is 1 in across corners of the bore with no slot,
  // on flats cos 30 = 0.8660 across, each jaw bearing on all of its flat, 0.8660 tan 30
  // = 0.5; of a triangle, flats cos 60 = 0.5 across and a jaw of 0.5 tan 60 = 0.8660.
  ProgramRun run = jobs("6,1,0\n3,1,0\n", {"--corners"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "Line,Sides,Across corners (in),Slot (in),Bore (in),Jaw width (in),Status\r\n"
            "1,6,1,0,1.0000,0.5000,ok\r\n"
            "2,3,1,0,1.0000,0.8660,ok\r\n");
  // A triangle 1 in high is 2/3 in across flats, 4/3 across corners, with jaws of
  // 2/3 tan 60 = 1.1547; an even count has no height to a corner: its row says so.
  run = jobs("6,1,0\n3,1,0\n", {"--height"});
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.out,
            "Line,Sides,Height (in),Slot (in),Bore (in),Jaw width (in),Status\r\n"
            "1,,1,0,,,\"--height is for stock of an odd number of sides, 3 or more, whose flats "
            "face corners: not 6\"\r\n"  // quoted, as a field with commas is
            "2,3,1,0,1.3333,1.1547,ok\r\n");
  EXPECT_NE(run.err.find("collet: line 1: --height is for stock"), std::string::npos) << run.err;
}

TEST(JobList, BoresAndJawsAgreeWithTheClosedForm) {
  std::string list;
  struct Job {
    int sides;
    double flats;
    double slot;
  };
  std::vector<Job> expected;
  for (const int sides : {3, 4, 5, 6, 7, 8, 12}) {
    for (int sixteenths = 4; sixteenths <= 64; sixteenths += 12) {
      for (const double slot : {0.0, 0.01, 0.03}) {
        const double flats = sixteenths / 16.0;
        list += std::to_string(sides) + "," + std::to_string(sixteenths) + "/16," +
                std::to_string(slot) + "\n";
        expected.push_back({sides, flats, slot});
      }
    }
  }
  const ProgramRun run = jobs(list);
  EXPECT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> rows = records(run.out);
  ASSERT_EQ(rows.size(), expected.size() + 1);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Job& job = expected[i];
    const std::vector<std::string> row = fields(rows[i + 1]);
    ASSERT_EQ(row.size(), 7u) << rows[i + 1];
    EXPECT_EQ(row[0], std::to_string(i + 1));
    const double bore = test_support::closed_form_bore(job.sides, job.flats, job.slot);
    EXPECT_NEAR(std::stod(row[4]), bore, 0.5e-4 + 1e-12) << rows[i + 1];
    EXPECT_NEAR(std::stod(row[5]), jaw_width(job.sides, job.flats, job.slot), 0.5e-4 + 1e-12)
        << rows[i + 1];
  }
}

TEST(JobList, MillimetresAndDecimalCommas) {
  // The metric job of docs/jobs.md: 6 sides, 8 mm, 1.2 mm slots give 8.629 mm; a fraction
  // needs its unit in millimetres.
  const ProgramRun run = jobs("6;8;1,2\n6,3/16 in,1.143\n", {"--decimal-comma"});
  const ProgramRun mm = jobs("6;8;1,2\n6,3/16 in,1.143\n", {"--mm", "--decimal-comma"});
  EXPECT_EQ(mm.status, 0) << mm.err;
  EXPECT_EQ(mm.out,
            "Line;Sides;Across flats (mm);Slot (mm);Bore (mm);Jaw width (mm);Status\r\n"
            "1;6;8;1,2;8,629;3,233;ok\r\n"
            "2;6;4,7625;1,143;4,973;1,430;ok\r\n");
  // The same figures in inches: the same bore, 8.6286 in, and a jaw of 8 tan 30 -
  // 1.2 / cos 30 = 3.2332 in; 1.143 in slots leave none on 3/16 in stock: status 1,
  // the reason in its row, the field quoted where it holds the separator.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> rows = records(run.out);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1], "1;6;8;1,2;8,6286;3,2332;ok");
  EXPECT_TRUE(rows[2].starts_with("2;6;0,1875;1,143;;;\"No bore diameter: 1,143 in slots") ||
              rows[2].starts_with("2;6;0,1875;1,143;;;\"No bore diameter: 1.143 in slots"))
      << rows[2];
}

struct BadLine {
  std::string line;
  std::string_view status;  // the end of its row, which the line on standard error says too
};

void PrintTo(const BadLine& c, std::ostream* os) {
  *os << testing::PrintToString(c.line.substr(0, 40));
}

class JobListBadLines : public testing::TestWithParam<BadLine> {};

// A line that is not read whole gives a row with no bore that says why, one line on
// standard error with its line number, and status 3; the lines around it are
// worked out as ever.
TEST_P(JobListBadLines, GiveTheirRowTheirLineAndStatus3) {
  const BadLine& c = GetParam();
  const ProgramRun run = jobs("6,3/16,0.045\n" + c.line + "\n4,1,0\n");
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.err, "collet: line 2: " + std::string(c.status) + "\n");
  const std::vector<std::string> rows = records(run.out);
  ASSERT_EQ(rows.size(), 4u) << run.out;
  EXPECT_EQ(rows[1], "1,6,0.1875,0.045,0.1958,0.0563,ok");
  const std::vector<std::string> row = fields(rows[2]);
  ASSERT_EQ(row.size(), 7u) << rows[2];
  EXPECT_EQ(row[0], "2");
  EXPECT_EQ(row[4], "");
  EXPECT_EQ(row[5], "");
  EXPECT_EQ(row[6], c.status);
  EXPECT_EQ(rows[3], "3,4,1,0,1.4142,1.0000,ok");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, JobListBadLines,
    testing::Values(
        BadLine{"6.5,3/16,0.045", "'6.5' gives no number of sides: it is not a whole number"},
        BadLine{"6,3/16 hex,0.045",
                "'3/16 hex' gives no across-flats dimension: it has a word after its number "
                "that is no unit of length"},
        BadLine{"6,1,125,0", "a job is three values: SIDES FLATS SLOT; the line has 4"},
        BadLine{"6 1", "a job is three values: SIDES FLATS SLOT; the line has 2"},
        BadLine{"6,,0.045", "'' gives no across-flats dimension: it is empty"},
        BadLine{"6 \"1 1/2 0.045", "a quoted value does not end where its quote does"},
        BadLine{"6,\"1\"x,0.045", "a quoted value does not end where its quote does"},
        // Its status holds a quote, which the record doubles.
        BadLine{"\"6\"\"x\",3/16,0.045",
                "'6\"x' gives no number of sides: it has a word after its number"},
        BadLine{"6 1,125 0", "a job is three values: SIDES FLATS SLOT; the line has 2"},
        BadLine{"6 \"1,125\" 0",
                "'1,125' gives no across-flats dimension: it could be 1125 or 1.125"},
        BadLine{std::string(2000, '6'), "the line is longer than 1024 characters"},
        BadLine{"6,1\xff,0", "the line is not UTF-8 text"},
        BadLine{"6,\xc3(,0", "the line is not UTF-8 text"},
        BadLine{"6,1\x1b[2J,0",
                "'1\\x1b[2J' gives no across-flats dimension: it has more after its number"}));

TEST(JobList, JobsWithoutABoreGiveStatus1AndAnUnreadLineWins) {
  const ProgramRun no_jaw = jobs("6,1/16,0.045\n0,1,0\n6,1e200,0\n");
  EXPECT_EQ(no_jaw.status, 1);
  EXPECT_EQ(no_jaw.err, "");
  const std::vector<std::string> rows = records(no_jaw.out);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[1],
            "1,6,0.0625,0.045,,,No bore diameter: 0.045 in slots leave no jaw on 1/16 in hex "
            "stock; the widest slot that leaves one is 0.0312 in.");
  EXPECT_EQ(rows[2], "2,0,1,0,,,No bore diameter: the number of sides must not be 0.");
  EXPECT_TRUE(rows[3].starts_with("3,6,")) << rows[3];
  EXPECT_TRUE(rows[3].ends_with(",,,No bore diameter: these dimensions give no finite result."));
  EXPECT_EQ(jobs("6,1/16,0.045\nsix,1,0\n").status, 3);
  // Stock given across corners is named as the bore was worked: 1 in across the corners
  // of hex stock is cos 30° = 0.866025404 in across flats, whose slots stop at half
  // that, 0.4330 in.
  const ProgramRun corners = jobs("6,1,0.6\n", {"--corners"});
  EXPECT_EQ(corners.status, 1);
  const std::vector<std::string> corner_rows = records(corners.out);
  ASSERT_EQ(corner_rows.size(), 2u);
  EXPECT_EQ(corner_rows[1],
            "1,6,1,0.6,,,No bore diameter: 0.6 in slots leave no jaw on hex stock of "
            "0.866025404 in across flats; the widest slot that leaves one is 0.4330 in.");
  // Warnings and narrow jaws keep their bore and status 0, the warning in the row.
  const ProgramRun warned = jobs("2,0.1875,0.045\n8,1/8,0.045\n");
  EXPECT_EQ(warned.status, 0);
  const std::vector<std::string> warned_rows = records(warned.out);
  ASSERT_EQ(warned_rows.size(), 3u);
  EXPECT_TRUE(warned_rows[1].ends_with(",,warning: a polygon has at least 3 sides"))
      << warned_rows[1];
  EXPECT_TRUE(warned_rows[2].starts_with("2,8,0.125,0.045,0.1250,0.0031,warning: each jaw"))
      << warned_rows[2];
}

TEST(JobList, ALineOverTheReadersBoundEndsTheList) {
  const ProgramRun run = jobs("6,1,0\n" + std::string((1 << 20) + 10, '1') + "\n4,1,0\n");
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.err,
            "collet: line 2: the line is longer than 1 MiB: the job list is not read past it\n");
  const std::vector<std::string> rows = records(run.out);
  ASSERT_EQ(rows.size(), 3u);  // the heading, line 1, and line 2's row: nothing after it
  EXPECT_TRUE(rows[2].starts_with("2,,,,,,the line is longer than 1 MiB")) << rows[2];
}

TEST(JobList, AnEmptyListIsATableOfNoRows) {
  for (const char* list : {"", "# nothing yet\n\n", "Sides,Flats,Slot\n"}) {
    const ProgramRun run = jobs(list);
    EXPECT_EQ(run.status, 0) << list;
    EXPECT_EQ(run.out, kHeading) << list;
  }
  // Only the first line may be a heading.
  EXPECT_EQ(jobs("6,1,0\nSides,Flats,Slot\n").status, 3);
}

std::string scratch_path(const std::string& name) {
  return testing::TempDir() + name;
}

TEST(JobList, FromAFileAndIntoAWorkbook) {
  const std::string list = scratch_path("job_list_test_jobs.txt");
  std::ofstream(list) << "6,3/16,0.045\n";
  const ProgramRun csv = collet({"--jobs", list});
  EXPECT_EQ(csv.status, 0);
  EXPECT_EQ(csv.out, std::string(kHeading) + "1,6,0.1875,0.045,0.1958,0.0563,ok\r\n");
  const std::string book = scratch_path("job_list_test_jobs.xlsx");
  const ProgramRun xlsx = collet({"--jobs", list, "--xlsx", book});
  EXPECT_EQ(xlsx.status, 0) << xlsx.err;
  EXPECT_EQ(xlsx.out, "");
  std::ifstream written(book, std::ios::binary);
  std::string start(2, '\0');
  written.read(start.data(), 2);
  EXPECT_EQ(start, "PK");  // a zip container, as every workbook is
  // The earlier workbook stays as it was when the new one cannot be written: its
  // temporary file's name would be too long for the directory.
  const std::string long_name = scratch_path(std::string(250, 'j') + ".xlsx");
  std::ofstream(long_name) << "earlier";
  const ProgramRun failed = collet({"--jobs", list, "--xlsx", long_name});
  EXPECT_EQ(failed.status, 2);
  EXPECT_TRUE(failed.err.starts_with("collet: the workbook '")) << failed.err;
  EXPECT_EQ(failed.err.find('\n'), failed.err.size() - 1) << failed.err;
  std::stringstream kept;
  kept << std::ifstream(long_name).rdbuf();
  EXPECT_EQ(kept.str(), "earlier");
  std::remove(long_name.c_str());
  std::remove(book.c_str());
  // A list that cannot be opened: one line, status 66, no table.
  const ProgramRun missing = collet({"--jobs", scratch_path("no_such_job_list.txt")});
  EXPECT_EQ(missing.status, 66);
  EXPECT_EQ(missing.out, "");
  EXPECT_TRUE(missing.err.starts_with("collet: the job list '")) << missing.err;
  std::remove(list.c_str());
}

TEST(JobList, UsageErrors) {
  const Args cases[] = {
      {"--jobs", "-", "--chart"},     {"--jobs", "-", "--sides", "4"},
      {"--jobs", "-", "6", "1", "0"}, {"--jobs", "-", "--csv", "--xlsx", "x.xlsx"},
      {"--jobs", "-", "--xlsx", "-"}, {"--jobs"},
  };
  for (const Args& args : cases) {
    const ProgramRun run = collet(args);
    EXPECT_EQ(run.status, 64) << testing::PrintToString(args);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  }
}

}  // namespace
