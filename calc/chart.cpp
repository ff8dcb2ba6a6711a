// SPDX-License-Identifier: MIT
// The bore chart: its rows made one at a time and written in large writes.
#include "calc/chart.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <string_view>

#include "calc/collet.h"
#include "calc/messages.h"
#include "calc/session.h"
#include "calc/text_line.h"
#include "calc/workbook.h"
#include "dialog/dialog.h"
#include "numtext/format.h"
#include "numtext/narrowing.h"
#include "terminal/output.h"

namespace calc {
namespace {

// A billionth of a step: far below any step a chart is made with, far above the
// rounding of a double quotient of a few thousand steps.
constexpr double kRowTolerance = 1e-9;

// The text chart's columns: in inches the fraction left in 10 characters, the decimal
// size right in 10 and the size in millimetres right in 10; in millimetres the size
// right in 17, under its heading; then the bores right in 12 each. A blank opens every
// column after the first, so that a number too long for its column still stands
// apart. The conversions of a row are made once, not read from a format text in every
// row.
constexpr numtext::Conversion kTextFraction =
    numtext::make_conversion({.left = true, .width = 10, .letter = 's'});
constexpr std::string_view kTextNoBore = "            ";  // " %11s" of nothing
constexpr numtext::format_string<std::int16_t> kTextSides = " %5d sides";
constexpr numtext::format_string<std::int16_t> kTextOneSide = " %6d side";
// The inch chart's size in millimetres: " %9.3lf".
constexpr numtext::Conversion kTextSizeInMm =
    numtext::make_conversion({.width = 9, .precision = 3, .size_prefix = 'l', .letter = 'f'});

// What differs between an inch chart and a millimetre chart: the decimals of an inch
// are four, those of a millimetre three, as in the result line.
struct ChartFormats {
  std::string_view size_heading;   // heads the columns of the size
  numtext::Conversion text_size;   // the size: " %9.4lf" after a blank, "%17.3lf"
  numtext::Conversion text_bore;   // a bore after a blank: " %11.4lf", " %11.3lf"
  numtext::Conversion csv_number;  // a size or a bore in a CSV record: "%.4lf", "%.3lf"
};
constexpr ChartFormats kInchFormats{
    "Across flats (in)           mm",
    numtext::make_conversion({.width = 9, .precision = 4, .size_prefix = 'l', .letter = 'f'}),
    numtext::make_conversion({.width = 11, .precision = 4, .size_prefix = 'l', .letter = 'f'}),
    numtext::make_conversion({.precision = 4, .size_prefix = 'l', .letter = 'f'}),
};
constexpr ChartFormats kMillimetreFormats{
    "Across flats (mm)",
    numtext::make_conversion({.width = 17, .precision = 3, .size_prefix = 'l', .letter = 'f'}),
    numtext::make_conversion({.width = 11, .precision = 3, .size_prefix = 'l', .letter = 'f'}),
    numtext::make_conversion({.precision = 3, .size_prefix = 'l', .letter = 'f'}),
};
static_assert(kInchFormats.size_heading.size() == 30, "the heading spans the three size columns");

const ChartFormats& formats_of(Unit unit) noexcept {
  return unit == Unit::millimetre ? kMillimetreFormats : kInchFormats;
}

// The headings of the size for stock given across corners or by its height, as wide as
// the across-flats ones: in inches over the three size columns, in millimetres over
// the one of 17.
struct SizeHeadings {
  std::string_view inches;
  std::string_view millimetres;
};
constexpr SizeHeadings kCornersHeadings{"Across corners (in)         mm", "Across corners mm"};
constexpr SizeHeadings kHeightHeadings{"Height (in)                 mm", "Height (mm)      "};
static_assert(kCornersHeadings.inches.size() == 30 && kHeightHeadings.inches.size() == 30 &&
                  kCornersHeadings.millimetres.size() == 17 &&
                  kHeightHeadings.millimetres.size() == 17,
              "the headings span their columns");

std::string_view size_heading(const Chart& chart) noexcept {
  if (chart.stock == StockMeasure::across_flats) return formats_of(chart.unit).size_heading;
  const SizeHeadings& headings =
      chart.stock == StockMeasure::across_corners ? kCornersHeadings : kHeightHeadings;
  return chart.unit == Unit::millimetre ? headings.millimetres : headings.inches;
}

// Room for a fraction: a 32-bit whole number, a blank and "127/128".
constexpr std::size_t kFractionSize = 24;
// The chart's title, which names the slot and the unit, and the heading of a bore's
// column in a CSV record and a workbook.
constexpr std::string_view kTitle = "Collet bore diameter in %s for a slot width of %s %s";
constexpr std::string_view kBoreHeading = "Bore %d %s (%s)";

// "side" for one and minus one, "sides" for every other count.
std::string_view side_word(std::int16_t sides) noexcept {
  return sides == 1 || sides == -1 ? "side" : "sides";
}

// Cannot happen with the line's room for the largest numbers; a chart cut short never
// ends with a status of success, nor with the status of a job that has no diameter.
int line_does_not_fit() {
  terminal::write_error_line("collet: a line of the chart does not fit its buffer.");
  return final_status(kExitInternalFault);
}

std::span<const std::int16_t> columns_of(const Chart& chart) noexcept {
  return std::span(chart.sides).first(chart.columns);
}

// The job of one cell: the row's size is the chart's measure of the stock, turned into
// across flats for the bore.
Job chart_job(const Chart& chart, std::int16_t sides, double row_size) noexcept {
  return {sides, flats_from_measure(chart.stock, sides, row_size), chart.slot};
}

// Between the fields of a CSV record: a comma, or a semicolon where the numbers have
// decimal commas.
std::string_view csv_separator(const Chart& chart) noexcept {
  return chart.csv_numbers == CsvNumbers::decimal_comma ? ";" : ",";
}

}  // namespace

std::string_view format_slot_width(double width, std::span<char, kChartNumberSize> out) noexcept {
  const numtext::Conversion fewest = numtext::make_conversion(
      {.precision = dialog::ndp(&width, "lf"), .size_prefix = 'l', .letter = 'f'});
  const numtext::FormatResult made = numtext::format_to(out, fewest, numtext::make_arg(width));
  return {out.data(), made.size};
}

double inches_to_millimetres(double inches) noexcept {
  // 25.4 is 127 / 5. A double times 127 is exact with a 64-bit significand. The
  // quotient by 5 is rounded to that significand and then to double, which is the
  // correct rounding unless the first lands halfway between two doubles: a one and
  // ten zeros (or a zero and ten ones) in bits 54 to 64. A quotient that is not exact
  // has at least the last six of those in the binary fraction of a fifth, whose
  // digits repeat 0011 and never run three alike.
  using Extended = long double;
  static_assert(std::numeric_limits<Extended>::digits >= 64, "a double times 127 is exact");
  return numtext::narrowed<double>(Extended{inches} * 127 / 5);
}

namespace {

// The finest difference of two sizes that the chart shows (see count_rows).
double printed_resolution(const SizeRange& range, const LengthUnit& unit) noexcept {
  // 10 to a small power is exact, and the quotient then the double nearest 10^-decimals.
  const double last_decimal = 1 / std::pow(10.0, unit.decimals);
  const double largest = std::fmax(std::fabs(range.from), std::fabs(range.to));
  if (largest == 0) return last_decimal;
  const double sixteenth_digit = std::pow(10.0, std::floor(std::log10(largest)) - 15);
  return std::fmax(last_decimal, sixteenth_digit);
}

}  // namespace

RowCount count_rows(const SizeRange& range, const LengthUnit& unit) noexcept {
  if (!std::isfinite(range.from) || !std::isfinite(range.to) || !std::isfinite(range.step)) {
    return {0, RangeError::not_finite};
  }
  if (range.step == 0) return {0, RangeError::zero_step};
  // Steps from the first size to the last; infinite when the span overflows.
  const double steps = (range.to - range.from) / range.step + kRowTolerance;
  if (steps < 0) return {0, RangeError::empty};
  if (steps >= 1 && std::fabs(range.step) < printed_resolution(range, unit)) {
    return {0, RangeError::step_too_fine};
  }
  if (steps >= static_cast<double>(kChartRowsMax)) return {0, RangeError::too_many_rows};
  return {static_cast<std::size_t>(steps) + 1, RangeError::none};
}

double size_at(const SizeRange& range, std::size_t row) noexcept {
  return std::fma(static_cast<double>(row), range.step, range.from);
}

std::size_t format_fraction(double inches, std::span<char> out) noexcept {
  // In 128ths, exactly: the factor is a power of two.
  const double finest = std::fabs(inches) * kFinestFraction;
  constexpr double kWholeLimit = 2147483648.0 * kFinestFraction;
  if (out.empty() || !(finest < kWholeLimit) || finest != std::trunc(finest)) {
    if (!out.empty()) out[0] = '\0';
    return 0;
  }
  const auto parts = static_cast<std::int64_t>(finest);
  const auto whole = static_cast<std::int32_t>(parts / kFinestFraction);
  auto numerator = static_cast<std::int32_t>(parts % kFinestFraction);
  std::int32_t denominator = kFinestFraction;
  const std::int32_t common = std::gcd(numerator, denominator);
  numerator /= common;
  denominator /= common;

  Line line(out);
  if (inches < 0) line.add("-");
  if (whole != 0 || numerator == 0) line.add("%ld", whole);
  if (whole != 0 && numerator != 0) line.add(" ");
  if (numerator != 0) line.add("%ld/%ld", numerator, denominator);
  return line.size();
}

std::size_t format_chart_header(const Chart& chart, std::string_view slot_width,
                                std::span<char> out) noexcept {
  const Measure& measure = measure_of(chart.unit);
  const std::string_view unit = measure.length.name;
  Line line(out);
  if (chart.form == ChartForm::csv) {
    const std::string_view separator = csv_separator(chart);
    const std::string_view size = measure_heading(chart.stock);
    if (chart.unit == Unit::inch) {
      line.add_text(size);
      line.add_text(separator);
      line.add("%s (in)", size);
      line.add_text(separator);
    }
    line.add("%s (mm)", size);
    line.add_text(separator);
    line.add("Slot (%s)", unit);
    for (const std::int16_t sides : columns_of(chart)) {
      line.add_text(separator);
      line.add(kBoreHeading, sides, side_word(sides), unit);
    }
    line.add("\r\n");
    return line.size();
  }
  line.add(kTitle, measure.name, slot_width, unit);
  line.add_text("\n");
  line.add("%s", size_heading(chart));
  for (const std::int16_t sides : columns_of(chart)) {
    line.add(side_word(sides) == "side" ? kTextOneSide : kTextSides, sides);
  }
  line.add("\n");
  return line.size();
}

std::size_t format_chart_row(const Chart& chart, std::string_view slot_width, std::size_t row,
                             std::span<char> out, EmptyCells* empty) noexcept {
  const double flats = size_at(chart.flats, row);
  const ChartFormats& formats = formats_of(chart.unit);
  const bool inches = chart.unit == Unit::inch;
  const bool csv = chart.form == ChartForm::csv;
  std::array<char, kFractionSize> fraction;
  if (inches) format_fraction(flats, fraction);

  Line line(out);
  const std::string_view separator = csv_separator(chart);
  // Every field after the label is a number or empty: with decimal commas, every
  // point in them is one.
  std::size_t numbers_start = 0;
  if (csv) {
    if (inches) {
      // With its unit, so that no spreadsheet takes "1/16" for a date or "1 1/2" for
      // a number of its own making: a label is text.
      if (fraction[0] != '\0') {
        line.add_text(fraction.data());
        line.add_text(" in");
      }
      line.add_text(separator);
      numbers_start = line.mark();
      line.add(kInchFormats.csv_number, flats);
      line.add_text(separator);
      line.add(kMillimetreFormats.csv_number, inches_to_millimetres(flats));
    } else {
      line.add(kMillimetreFormats.csv_number, flats);
    }
    line.add_text(separator);
    line.add_text(slot_width);
  } else if (inches) {
    line.add(kTextFraction, fraction.data());
    line.add_text(" ");
    line.add(formats.text_size, flats);
    line.add_text(" ");
    line.add(kTextSizeInMm, inches_to_millimetres(flats));
  } else {
    line.add(formats.text_size, flats);
  }
  for (const std::int16_t sides : columns_of(chart)) {
    const Job job = chart_job(chart, sides, flats);
    const BoreResult bore = collet_bore(job);
    const bool has_bore = bore.error == BoreError::none;
    if (!has_bore && empty != nullptr) empty->add(bore.error);
    const bool narrow = has_bore && has_narrow_jaw(job);
    if (narrow && empty != nullptr) empty->add_narrow_jaw();
    if (csv) {
      line.add_text(separator);
      if (has_bore) line.add(formats.csv_number, bore.bore.diameter);
    } else if (narrow) {
      // The mark takes the column's last place, so that the columns keep their width.
      numtext::Conversion marked = formats.text_bore;
      marked.width -= static_cast<int>(kNarrowJawMark.size());
      line.add_text(" ");
      line.add(marked, bore.bore.diameter);
      line.add_text(kNarrowJawMark);
    } else if (has_bore) {
      line.add_text(" ");
      line.add(formats.text_bore, bore.bore.diameter);
    } else {
      line.add_text(kTextNoBore);
    }
  }
  if (csv) {
    if (chart.csv_numbers == CsvNumbers::decimal_comma) line.decimal_comma_from(numbers_start);
    line.add_text("\r\n");
  } else {
    line.trim_blanks();
    line.add_text("\n");
  }
  return line.size();
}

JobFaults chart_faults(const Chart& chart) noexcept {
  JobFaults faults{};
  for (const std::int16_t sides : columns_of(chart)) {
    faults.few_sides = faults.few_sides || job_faults({sides, 0, 0}).few_sides;
  }
  // The sizes run straight from the first to the last: one of them is the smallest.
  const double last = chart.rows == 0 ? chart.flats.from : size_at(chart.flats, chart.rows - 1);
  faults.negative_flats = chart.flats.from < 0 || last < 0;
  faults.negative_slot = chart.slot < 0;
  return faults;
}

int write_chart(const Chart& chart) {
  std::array<char, kMessageSize> message;
  if (const JobFaults faults = chart_faults(chart); faults.any()) {
    terminal::write_error_line(warning_message(faults, message));
  }
  std::array<char, kChartNumberSize> slot_text;
  const std::string_view slot_width = format_slot_width(chart.slot, slot_text);
  std::array<char, kChartLineSize> line;
  const std::size_t header = format_chart_header(chart, slot_width, line);
  if (header == 0) return line_does_not_fit();
  EmptyCells empty;
  {
    // The rows reach the system in writes of many rows each, not one write a row.
    const terminal::GatheredOutput gathered;
    terminal::write_text({line.data(), header});
    // Once output fails (a full disk) the rest of the chart would be lost as well.
    for (std::size_t row = 0; row < chart.rows && !terminal::output_failed(); ++row) {
      const std::size_t size = format_chart_row(chart, slot_width, row, line, &empty);
      if (size == 0) return line_does_not_fit();
      terminal::write_text({line.data(), size});
    }
    const bool csv = chart.form == ChartForm::csv;
    bool noted = false;
    for (const BoreError error : {BoreError::no_jaw, BoreError::zero_sides, BoreError::no_finite}) {
      if (!empty.has(error)) continue;
      const std::string_view note =
          empty_cells_note(error, chart.slot, measure_of(chart.unit).length, message);
      if (csv) {
        terminal::write_error_line(note);
      } else {
        terminal::write_texts({noted ? "" : "\n", note, "\n"});
      }
      noted = true;
    }
    if (empty.has_narrow_jaw()) {
      if (csv) {
        terminal::write_error_line(narrow_jaw_note(true));
      } else {
        terminal::write_texts({noted ? "" : "\n", narrow_jaw_note(false), "\n"});
      }
    }
  }
  return final_status(kExitResult);
}

int write_chart_workbook(const Chart& chart, const char* path) {
  std::array<char, kMessageSize> message;
  if (const JobFaults faults = chart_faults(chart); faults.any()) {
    terminal::write_error_line(warning_message(faults, message));
  }
  const Measure& measure = measure_of(chart.unit);
  const std::string_view unit = measure.length.name;
  const bool inches = chart.unit == Unit::inch;
  const int decimals = measure.length.decimals;
  std::array<char, kChartNumberSize> slot_text;
  const std::string_view slot_width = format_slot_width(chart.slot, slot_text);
  std::array<char, kChartLineSize> text;
  const auto made = [&](const numtext::FormatResult& result) {
    return std::string_view(text.data(), result ? result.size : 0);
  };

  const std::string_view title =
      made(numtext::format(text, kTitle, measure.name, slot_width, unit));
  Workbook book(path, "Bore chart", title);
  book.text(0, 0, title, CellStyle::bold);
  std::size_t column = 0;
  const std::string_view size = measure_heading(chart.stock);
  if (inches) {
    book.text(1, column++, size, CellStyle::bold);
    book.text(1, column++, made(numtext::format(text, "%s (in)", size)), CellStyle::bold);
  }
  book.text(1, column++, made(numtext::format(text, "%s (mm)", size)), CellStyle::bold);
  const std::size_t first_bore = column;
  for (const std::int16_t sides : columns_of(chart)) {
    book.text(1, column++, made(numtext::format(text, kBoreHeading, sides, side_word(sides), unit)),
              CellStyle::bold);
  }
  for (std::size_t c = 0; c < column; ++c)
    book.column_width(c, c == 0 && inches ? 12 : 18);
  book.freeze_rows(2);

  EmptyCells empty;
  std::size_t row = 2;
  for (std::size_t size_row = 0; size_row < chart.rows && book.ok(); ++size_row, ++row) {
    const double flats = size_at(chart.flats, size_row);
    if (inches) {
      std::array<char, kFractionSize> fraction;
      if (format_fraction(flats, fraction) != 0) book.text(row, 0, fraction.data());
      book.number(row, 1, flats, kInch.decimals);
      book.number(row, 2, inches_to_millimetres(flats), kMillimetre.decimals);
    } else {
      book.number(row, 0, flats, decimals);
    }
    column = first_bore;
    for (const std::int16_t sides : columns_of(chart)) {
      const Job job = chart_job(chart, sides, flats);
      const BoreResult bore = collet_bore(job);
      if (bore.error == BoreError::none) {
        // Marked as the text chart marks it, the cell a number still.
        static_assert(kNarrowJawMark == "*", "the workbook's number formats show the mark");
        const bool narrow = has_narrow_jaw(job);
        if (narrow) empty.add_narrow_jaw();
        book.number(row, column, bore.bore.diameter, decimals, narrow);
      } else {
        empty.add(bore.error);
      }
      ++column;
    }
  }
  ++row;  // an empty row between the table and its notes
  for (const BoreError error : {BoreError::no_jaw, BoreError::zero_sides, BoreError::no_finite}) {
    if (empty.has(error)) {
      book.text(row++, 0, empty_cells_note(error, chart.slot, measure.length, message));
    }
  }
  if (empty.has_narrow_jaw()) book.text(row, 0, narrow_jaw_note(false));
  const bool written = book.save_in_place();
  return final_status(written ? kExitResult : kExitOutputLost);
}

}  // namespace calc
