// SPDX-License-Identifier: MIT
// The details of an answer: the drill series against the shop's chart file and their
// rules, the drills nearest a bore, and whole blocks for hand-worked jobs.
#include "calc/details.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "calc/drills.h"
#include "calc/session.h"

namespace {

using calc::DrillSeries;

std::string name_of(DrillSeries series, std::size_t index) {
  std::array<char, 32> text;
  return std::string(calc::drill_name(series, index, text));
}

// The chart file's rows: a name and a decimal of inches, read as whole
// ten-thousandths from its digits, never through a double.
struct ChartRow {
  std::string name;
  std::int32_t ten_thousandths;
};

std::vector<ChartRow> chart_file_rows() {
  std::ifstream file(COLLET_SOURCE_DIR "/calc/data/drill-sizes.tsv");
  EXPECT_TRUE(file.is_open());
  std::vector<ChartRow> rows;
  bool header = true;
  for (std::string line; std::getline(file, line);) {
    if (line.starts_with("# ")) continue;  // the file's comment
    if (header) {
      EXPECT_EQ(line, "name\tinches");
      header = false;
      continue;
    }
    const std::size_t tab = line.find('\t');
    const std::size_t point = line.find('.', tab);
    EXPECT_NE(point, std::string::npos) << line;
    std::string decimals = line.substr(point + 1);
    EXPECT_LE(decimals.size(), 4u) << line;
    decimals.resize(4, '0');
    rows.push_back({line.substr(0, tab), std::stoi(line.substr(tab + 1, point - tab - 1)) * 10000 +
                                             std::stoi(decimals)});
  }
  return rows;
}

TEST(DrillSeries, NumberAndLetterDrillsAreTheChartFilesEntryByEntry) {
  const std::vector<ChartRow> rows = chart_file_rows();
  const auto table = calc::gauge_drills();
  ASSERT_EQ(rows.size(), 80u + 26u);
  ASSERT_EQ(table.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].name);
    // Number drills keep their name, letter drills are called so.
    const std::string name =
        rows[i].name.starts_with('#') ? rows[i].name : "letter " + rows[i].name;
    EXPECT_EQ(table[i].name, name);
    EXPECT_EQ(table[i].ten_thousandths, rows[i].ten_thousandths);
    EXPECT_EQ(name_of(DrillSeries::number_letter, i), name);
    EXPECT_EQ(calc::drill_size(DrillSeries::number_letter, i, false),
              rows[i].ten_thousandths / 10000.0);
    if (i > 0) {
      EXPECT_GT(rows[i].ten_thousandths, rows[i - 1].ten_thousandths);
    }
  }
  EXPECT_EQ(rows.front().name, "#80");
  EXPECT_EQ(rows[79].name, "#1");
  EXPECT_EQ(rows.back().name, "Z");
}

TEST(DrillSeries, FractionalDrillsRunIn64thsFrom1To96) {
  ASSERT_EQ(calc::drill_count(DrillSeries::fractional), 96u);
  for (int k = 1; k <= 96; ++k) {
    // The reduced fraction of k/64 with its whole inches before it.
    const int whole = k / 64;
    const int rest = k % 64;
    const int common = std::gcd(rest, 64);
    std::string name = whole != 0 ? std::to_string(whole) : "";
    if (rest != 0) {
      if (whole != 0) name.append(" ");
      name.append(std::to_string(rest / common)).append("/").append(std::to_string(64 / common));
    }
    const auto index = static_cast<std::size_t>(k - 1);
    EXPECT_EQ(name_of(DrillSeries::fractional, index), name);
    EXPECT_EQ(calc::drill_size(DrillSeries::fractional, index, false), k / 64.0);
    // k/64 in is 0.396875 k mm, exact in at most six decimals.
    EXPECT_DOUBLE_EQ(calc::drill_size(DrillSeries::fractional, index, true), 0.396875 * k);
  }
  EXPECT_EQ(name_of(DrillSeries::fractional, 12), "13/64");
  EXPECT_EQ(name_of(DrillSeries::fractional, 95), "1 1/2");
}

TEST(DrillSeries, MetricDrillsByTenthsTo13AndHalvesTo50) {
  // 0.3 to 13.0 mm is 128 sizes, 13.5 to 50.0 mm another 74.
  std::vector<std::string> names;
  std::vector<double> millimetres;
  for (int whole = 0; whole <= 50; ++whole) {
    for (int tenth = 0; tenth <= 9; ++tenth) {
      const double size = whole + tenth / 10.0;
      const bool fine = size >= 0.3 - 1e-9 && size <= 13.0 + 1e-9;
      const bool coarse = size > 13.0 + 1e-9 && size <= 50.0 + 1e-9 && (tenth == 0 || tenth == 5);
      if (!fine && !coarse) continue;
      std::string name = std::to_string(whole);
      name.append(".").append(std::to_string(tenth)).append(" mm");
      names.push_back(name);
      millimetres.push_back((whole * 10 + tenth) / 10.0);
    }
  }
  ASSERT_EQ(names.size(), 128u + 74u);
  ASSERT_EQ(calc::drill_count(DrillSeries::metric), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(name_of(DrillSeries::metric, i), names[i]);
    EXPECT_EQ(calc::drill_size(DrillSeries::metric, i, true), millimetres[i]) << names[i];
    EXPECT_DOUBLE_EQ(calc::drill_size(DrillSeries::metric, i, false), millimetres[i] / 25.4);
  }
}

TEST(NearestDrills, UnderAndOverTheBoreOnItAndOutsideTheSeries) {
  struct Row {
    DrillSeries series;
    double bore;
    bool millimetres;
    std::string_view under;  // "" for none
    std::string_view over;
  };
  // The default job's bore, 0.19577 in (4.9725 mm).
  constexpr double kBore = 0.195767719504519;
  const Row rows[] = {
      {DrillSeries::number_letter, kBore, false, "#10", "#9"},
      {DrillSeries::fractional, kBore, false, "3/16", "13/64"},
      {DrillSeries::metric, kBore, false, "4.9 mm", "5.0 mm"},
      {DrillSeries::number_letter, kBore * 25.4, true, "#10", "#9"},
      {DrillSeries::metric, kBore * 25.4, true, "4.9 mm", "5.0 mm"},
      // On a drill: the same drill on both sides.
      {DrillSeries::number_letter, 0.196, false, "#9", "#9"},
      {DrillSeries::fractional, 0.1875, false, "3/16", "3/16"},
      {DrillSeries::metric, 5.0, true, "5.0 mm", "5.0 mm"},
      {DrillSeries::fractional, 1.5, false, "1 1/2", "1 1/2"},
      // Outside a series' range.
      {DrillSeries::number_letter, 0.01, false, "", "#80"},
      {DrillSeries::fractional, 0.01, false, "", "1/64"},
      {DrillSeries::metric, 0.25, true, "", "0.3 mm"},
      {DrillSeries::number_letter, 0.5, false, "letter Z", ""},
      {DrillSeries::fractional, 1.6, false, "1 1/2", ""},
      {DrillSeries::metric, 50.01, true, "50.0 mm", ""},
      {DrillSeries::metric, 13.2, true, "13.0 mm", "13.5 mm"},  // where the steps change
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.bore << (row.millimetres ? " mm" : " in"));
    const calc::NearestDrills nearest = calc::nearest_drills(row.series, row.bore, row.millimetres);
    EXPECT_EQ(nearest.under == calc::kNoDrill ? "" : name_of(row.series, nearest.under), row.under);
    EXPECT_EQ(nearest.over == calc::kNoDrill ? "" : name_of(row.series, nearest.over), row.over);
  }
}

std::string details_of(const calc::Job& job, double diameter, const calc::Measure& measure) {
  std::array<char, calc::kDetailsSize> out;
  return std::string(calc::format_details(job, diameter, measure, out));
}

TEST(Details, BlocksOfHandWorkedJobs) {
  // Hex, 8 mm across flats, a 1.2 mm slot: the bore 2 sqrt(0.36 + (3.7 / cos 30)^2)
  // = 8.628636 mm, 0.3397 in; each jaw 2.8 / cos 30 = 3.233 mm of an 8 / sqrt 3 =
  // 4.619 mm flat, 70%; slots narrower than 4 mm. Drills from the chart: letter R
  // 0.339 in (8.6106 mm) and letter S 0.348 in (8.8392 mm), 21/64 and 11/32 in (8.3344
  // and 8.7313 mm), 8.6 and 8.7 mm.
  EXPECT_EQ(details_of({6, 8, 1.2}, 8.628636, calc::kMillimetres),
            "  Bore:               0.3397 in\n"
            "  Jaw:                3.233 mm of each 4.619 mm flat (70%)\n"
            "  Widest slot:        3.999 mm leaves a jaw\n"
            "  Number drills:      letter R 8.611 mm (-0.018), letter S 8.839 mm (+0.211)\n"
            "  Fractional drills:  21/64 8.334 mm (-0.294), 11/32 8.731 mm (+0.103)\n"
            "  Metric drills:      8.6 mm (-0.029), 8.7 mm (+0.071)\n");
  // One side and no slot: the bore is the flats themselves, 3/16 in; no jaw to
  // speak of for a job that is no polygon.
  EXPECT_EQ(details_of({1, 0.1875, 0}, 0.1875, calc::kInches),
            "  Bore:               4.763 mm\n"
            "  Number drills:      #13 0.1850 in (-0.0025), #12 0.1890 in (+0.0015)\n"
            "  Fractional drills:  3/16 0.1875 in, on the bore\n"
            "  Metric drills:      4.7 mm 0.1850 in (-0.0025), 4.8 mm 0.1890 in (+0.0015)\n");
  // Past every series: 2 in of square stock, no slot, 2 sqrt 2 = 2.8284 in.
  EXPECT_EQ(details_of({4, 2, 0}, 2.8284271247461903, calc::kInches),
            "  Bore:               71.842 mm\n"
            "  Jaw:                2.0000 in of each 2.0000 in flat (100%)\n"
            "  Widest slot:        1.4142 in leaves a jaw\n"
            "  Number drills:      letter Z 0.4130 in (-2.4154), none larger\n"
            "  Fractional drills:  1 1/2 1.5000 in (-1.3284), none larger\n"
            "  Metric drills:      50.0 mm 1.9685 in (-0.8599), none larger\n");
}

TEST(Details, AJawShareIsRoundedDown) {
  // 1 - w / (F sin): 1 - 0.045 / 0.09375 = 52% exactly for the defaults; the 1/8 in
  // octagon's 5.93%.
  EXPECT_EQ(calc::jaw_share_percent({6, 0.1875, 0.045}), 52);
  EXPECT_EQ(calc::jaw_share_percent({8, 0.125, 0.045}), 5);
}

}  // namespace
