// SPDX-License-Identifier: MIT
// A bore chart for a set of collets: one row per across-flats size, one column per
// number of sides, each cell the bore as the result line writes it (four decimals of
// an inch, three of a millimetre).
// Rows are made one at a time into a fixed buffer, so a chart of any length takes
// the same memory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "calc/collet.h"
#include "calc/session.h"
#include "dialog/dialog.h"
#include "numtext/double_limits.h"

namespace calc {

inline constexpr std::size_t kChartColumnsMax = 32;
inline constexpr std::size_t kChartRowsMax = 10000;
// Sizes are shown as fractions of an inch down to 128ths, the finest a shop's rule
// and drill charts go; other sizes have only their decimal.
inline constexpr std::int32_t kFinestFraction = 128;

// Across-flats sizes from `from` by `step` up to `to` (down, for a negative step).
struct SizeRange {
  double from;
  double to;
  double step;
};

enum class RangeError : std::uint8_t {
  none,
  not_finite,     // a bound or the step is infinite or not a number
  zero_step,      // a step of 0 never reaches the end
  empty,          // the step leads away from `to`
  step_too_fine,  // two sizes a step apart would be shown alike (see count_rows)
  too_many_rows,  // more than kChartRowsMax sizes
};

struct RowCount {
  std::size_t rows;
  RangeError error;
};

// How many sizes the range holds. The last size counts when it lies within a
// billionth of a step of `to`, so that decimal steps such as 0.1 reach their end
// although their sum in binary falls just short of it. A range of more than one size
// needs a step no finer than the chart shows sizes in `unit`, so that no two rows
// look alike in their size column: the last of its decimals (0.0001 in, the fractions
// in 128ths being coarser; 0.001 mm), or, for sizes from 1e12 on, the place of the
// sixteenth significant digit of the larger bound, past which every number text holds
// zeros.
RowCount count_rows(const SizeRange& range, const LengthUnit& unit = kInch) noexcept;

// The size of row `row`, formed afresh from `from` with one rounding, so that no
// error builds up over a long chart.
double size_at(const SizeRange& range, std::size_t row) noexcept;

// Writes `inches` as the reduced fraction of an inch it is ("3/16", "1", "1 1/16",
// "-3/8", "0") into `out` and returns its length; 0, and the empty text, when it is
// no whole number of 128ths or its whole inches exceed a 32-bit integer.
std::size_t format_fraction(double inches, std::span<char> out) noexcept;

enum class ChartForm : std::uint8_t {
  text,  // aligned columns for the screen or the printer
  csv,   // RFC 4180: comma-separated fields, CRLF after each record, a header record
};

// What a spreadsheet that reads a CSV file needs to take its numbers as numbers: a
// point in numbers and commas between fields (RFC 4180), or, for a spreadsheet set to
// a decimal-comma locale, a comma in numbers and semicolons between fields.
enum class CsvNumbers : std::uint8_t { decimal_point, decimal_comma };

struct Chart {
  std::array<std::int16_t, kChartColumnsMax> sides{};
  std::size_t columns = 0;  // how many of `sides` are used
  SizeRange flats{};
  std::size_t rows = 0;  // as count_rows gives it for `flats`
  double slot = 0;
  ChartForm form = ChartForm::text;
  CsvNumbers csv_numbers = CsvNumbers::decimal_point;
  // The unit of the sizes, the slot and the bores. An inch chart also shows each size
  // in millimetres; a millimetre chart has no fractions of an inch.
  Unit unit = Unit::inch;
  // What the sizes of the rows are: across flats, or across corners or a flat-to-corner
  // height, which each column turns into across flats for its number of sides.
  StockMeasure stock = StockMeasure::across_flats;
};

// Room for one number of a chart, its terminator included: the largest double with
// all its integer digits and as many decimals as any number of a chart has, those
// the slot width is shown with when no fewer read back (the sizes and bores have
// four or three), rounded up to whole 16-byte units.
inline constexpr std::size_t kChartNumberSize =
    (numtext::longest_fixed_text(dialog::kNdpNoneReadsBack) + 1 + 15) / 16 * 16;
static_assert(kChartNumberSize == 336);
// Room for the longest line a chart can have: every number in it may be that long
// (a CSV record: the fraction, the size in inches and in millimetres, the slot and
// the bores).
inline constexpr std::size_t kChartLineSize = (kChartColumnsMax + 4) * kChartNumberSize;

// The length `inches` in millimetres, as a chart shows it beside the size in inches:
// the exact product with 25.4, rounded once to a double.
double inches_to_millimetres(double inches) noexcept;

// The slot width as a chart shows it, made in `out`: with the fewest decimals that
// read back, as the dialog shows a default. A chart makes it once, for its header
// and for every CSV record, which repeats it.
std::string_view format_slot_width(double width, std::span<char, kChartNumberSize> out) noexcept;

// The chart's header: for text, a line naming the slot width `slot_width` (as
// format_slot_width makes it) and the unit, then the column headings; for CSV, the
// header record. Returns the length of the text made in `out`, 0 when it does not fit.
std::size_t format_chart_header(const Chart& chart, std::string_view slot_width,
                                std::span<char> out) noexcept;

// The reasons the empty cells of a chart have, each kept once, for the notes that
// say below the chart why cells are empty; and whether a bore was marked for its
// narrow jaws, for the note that says what the mark means.
class EmptyCells {
 public:
  void add(BoreError error) noexcept { seen_ |= 1u << static_cast<unsigned>(error); }
  bool has(BoreError error) const noexcept {
    return ((seen_ >> static_cast<unsigned>(error)) & 1u) != 0;
  }
  void add_narrow_jaw() noexcept { narrow_jaw_ = true; }
  bool has_narrow_jaw() const noexcept { return narrow_jaw_; }

 private:
  unsigned seen_ = 0;
  bool narrow_jaw_ = false;
};

// Row `row` of the chart, with its line end. A cell with no diameter is empty, and
// its reason is added to `empty` where one is given. In a text chart a bore whose
// jaws bear on less than a tenth of their flats carries kNarrowJawMark at the end of
// its column (a CSV field stays a number), and that too is noted in `empty`. In CSV
// a fraction carries its unit ("1/16 in"), so that no spreadsheet takes it for a
// date. Returns the length of the text made in `out`, 0 when it does not fit.
std::size_t format_chart_row(const Chart& chart, std::string_view slot_width, std::size_t row,
                             std::span<char> out, EmptyCells* empty = nullptr) noexcept;

// What is wrong with any of the chart's jobs that are computed all the same.
JobFaults chart_faults(const Chart& chart) noexcept;

// Writes the whole chart to standard output, made a row at a time and written in
// large writes, and returns the run's exit status. A warning for jobs that are
// computed though no stock and collet can be so goes to standard error first. Below a
// text chart with empty cells, after an empty line, one note for each reason says why
// they are empty; a CSV chart stays a table for a spreadsheet, its notes going to
// standard error.
int write_chart(const Chart& chart);

// Writes the whole chart as a workbook to `path` (see Workbook) and returns the run's
// exit status: a title row naming the slot and the unit, a bold heading row that stays
// in view, a row per size with every size and bore a number cell shown with the
// chart's decimals and every fraction a text cell, an empty cell for a job with no
// bore, and below the table, after an empty row, the notes why cells are empty. The
// warning for jobs no stock and collet can be goes to standard error.
int write_chart_workbook(const Chart& chart, const char* path);

}  // namespace calc
