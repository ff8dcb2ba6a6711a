// SPDX-License-Identifier: MIT
// The job list: its lines read one at a time into a fixed buffer, so that a list of
// any length takes the same memory, and its table written a row at a time.
#include "calc/jobs.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "calc/command.h"
#include "calc/messages.h"
#include "calc/text_line.h"
#include "calc/workbook.h"
#include "numtext/format.h"
#include "numtext/scan.h"
#include "terminal/line_input.h"
#include "terminal/output.h"

namespace calc {
namespace {

bool is_blank(char c) noexcept {
  return c == ' ' || c == '\t';
}

// The separator of a line: the first of ';', '\t' and ',' that it holds outside
// quotes, else ' ' for runs of blanks.
char separator_of(std::string_view line) noexcept {
  bool quoted = false;
  bool has[3] = {};
  constexpr char kSeparators[] = {';', '\t', ','};
  for (const char c : line) {
    if (c == '"') quoted = !quoted;
    for (std::size_t i = 0; i < 3; ++i) {
      has[i] = has[i] || (!quoted && c == kSeparators[i]);
    }
  }
  for (std::size_t i = 0; i < 3; ++i) {
    if (has[i]) return kSeparators[i];
  }
  return ' ';
}

// A value of a line whose separator is a semicolon or a tab has a decimal comma:
// one comma, and no point, is made the point the reply rule reads without doubt.
void decimal_comma_to_point(std::span<char> value) noexcept {
  std::size_t commas = 0;
  std::size_t points = 0;
  for (const char c : value) {
    commas += c == ',' ? 1 : 0;
    points += c == '.' ? 1 : 0;
  }
  if (commas != 1 || points != 0) return;
  for (char& c : value) {
    if (c == ',') c = '.';
  }
}

}  // namespace

JobFields split_job_line(std::span<char> line) noexcept {
  JobFields fields;
  const char separator = separator_of({line.data(), line.size()});
  const bool blanks = separator == ' ';
  std::size_t at = 0;
  const std::size_t end = line.size();
  // Blanks around a value are no part of it; a tab that separates is no blank.
  const auto skip_blanks = [&] {
    while (at < end && is_blank(line[at]) && (blanks || line[at] != separator))
      ++at;
  };
  skip_blanks();
  if (at == end) return fields;
  for (;;) {
    skip_blanks();
    // The value is made in place from `start` on: unquoting only shortens it.
    const std::size_t start = at;
    std::size_t made = at;
    if (at < end && line[at] == '"') {
      ++at;
      for (;;) {
        if (at == end) {
          fields.quote_fault = true;
          break;
        }
        if (line[at] == '"') {
          if (at + 1 < end && line[at + 1] == '"') {
            line[made++] = '"';
            at += 2;
            continue;
          }
          ++at;
          break;
        }
        line[made++] = line[at++];
      }
      // The quote ends the value: the separator, or blanks, must follow.
      if (!blanks) skip_blanks();
      if (at < end && line[at] != separator && !(blanks && is_blank(line[at]))) {
        fields.quote_fault = true;
      }
    }
    // An unquoted value runs to the separator; with blanks for separators, to a blank.
    while (at < end && line[at] != separator && !(blanks && is_blank(line[at])))
      line[made++] = line[at++];
    std::span<char> value = line.subspan(start, made - start);
    if (separator == ';' || separator == '\t') decimal_comma_to_point(value);
    if (fields.count < 3) fields.values[fields.count] = {value.data(), value.size()};
    ++fields.count;
    if (blanks) skip_blanks();
    if (at >= end) break;
    if (!blanks) ++at;  // past the separator
  }
  return fields;
}

namespace {

// One row of the table: what a job line gave.
struct JobRow {
  std::size_t line = 0;
  bool has_sides = false;
  bool has_flats = false;
  bool has_slot = false;
  std::int16_t sides = 0;
  double flats = 0;  // as read: the size of the stock as the list gives it
  double slot = 0;
  bool has_bore = false;
  double bore = 0;
  bool has_jaw = false;
  double jaw = 0;
  std::string_view status;
};

// What a table's cells are written with.
struct TableUnit {
  const LengthUnit& length;
  std::string_view size_heading;  // "Across flats (in)"
};

// Room for a CSV record: the numbers, and a status text with every quote doubled.
constexpr std::size_t kRecordSize = 6 * kChartNumberSize + 4 * kMessageSize;

// A CSV record made field by field in a fixed buffer; one that does not fit fails
// whole, never cut.
class Record {
 public:
  Record(std::span<char> out, CsvNumbers numbers) noexcept
      : line_(out), comma_(numbers == CsvNumbers::decimal_comma) {}

  void text(std::string_view text) noexcept {
    separate();
    const bool quote = text.find_first_of(comma_ ? ";\"\r\n" : ",\"\r\n") != std::string_view::npos;
    if (quote) line_.add_text("\"");
    // Each quote doubled: the text up to and with it, then the quote again.
    for (std::size_t quote_at; (quote_at = text.find('"')) != std::string_view::npos;) {
      line_.add_text(text.substr(0, quote_at + 1));
      line_.add_text("\"");
      text.remove_prefix(quote_at + 1);
    }
    line_.add_text(text);
    if (quote) line_.add_text("\"");
  }

  void empty() noexcept { separate(); }

  void number(double value, int decimals) noexcept {
    const std::size_t start = separate();
    line_.add(numtext::make_conversion({.precision = decimals, .size_prefix = 'l', .letter = 'f'}),
              value);
    with_decimal_commas_from(start);
  }

  void count(std::size_t value) noexcept {
    separate();
    line_.add("%lu", static_cast<std::uint32_t>(value));
  }

  // A length as read, with the fewest decimals that read back.
  void as_read(double value) noexcept {
    const std::size_t start = separate();
    std::array<char, kChartNumberSize> digits;
    line_.add_text(format_slot_width(value, digits));
    with_decimal_commas_from(start);
  }

  // The record with its line end; empty when it did not fit.
  std::string_view with_line_end() noexcept {
    line_.add_text("\r\n");
    return line_.text();
  }

 private:
  // Where the field starts, after the separator before it.
  std::size_t separate() noexcept {
    if (fields_++ != 0) line_.add_text(comma_ ? ";" : ",");
    return line_.mark();
  }
  void with_decimal_commas_from(std::size_t start) noexcept {
    if (comma_) line_.decimal_comma_from(start);
  }

  Line line_;
  bool comma_;
  std::size_t fields_ = 0;
};

constexpr std::string_view kHeadings[] = {"Line", "Sides",     "",      "Slot",
                                          "Bore", "Jaw width", "Status"};

// Room for a heading with its unit.
using Heading = std::array<char, 64>;

std::string_view heading(std::size_t column, const TableUnit& unit, Heading& out) noexcept {
  if (column == 2) return unit.size_heading;
  if (column == 0 || column == 1 || column == 6) return kHeadings[column];
  const numtext::FormatResult made =
      numtext::format(out, "%s (%s)", kHeadings[column], unit.length.name);
  return {out.data(), made ? made.size : 0};
}

// Where the rows go: CSV on standard output, or a workbook.
class Table {
 public:
  Table(const JobListOptions& options, const TableUnit& unit, Workbook* book) noexcept
      : options_(options), unit_(unit), book_(book) {}

  void headings() noexcept {
    Heading room;
    if (book_ != nullptr) {
      for (std::size_t c = 0; c < std::size(kHeadings); ++c) {
        book_->text(0, c, heading(c, unit_, room), CellStyle::bold);
        book_->column_width(c, c == 6 ? 60 : c < 2 ? 8 : 18);
      }
      book_->freeze_rows(1);
      return;
    }
    Record record(record_, options_.csv_numbers);
    for (std::size_t c = 0; c < std::size(kHeadings); ++c)
      record.text(heading(c, unit_, room));
    write(record.with_line_end());
  }

  void row(const JobRow& row) noexcept {
    const int decimals = unit_.length.decimals;
    if (book_ != nullptr) {
      const std::size_t at = ++rows_;
      book_->number(at, 0, static_cast<double>(row.line), 0);
      if (row.has_sides) book_->number(at, 1, row.sides, 0);
      if (row.has_flats) book_->number_as_is(at, 2, row.flats);
      if (row.has_slot) book_->number_as_is(at, 3, row.slot);
      if (row.has_bore) book_->number(at, 4, row.bore, decimals);
      if (row.has_jaw) book_->number(at, 5, row.jaw, decimals);
      book_->text(at, 6, row.status);
      return;
    }
    Record record(record_, options_.csv_numbers);
    record.count(row.line);
    row.has_sides ? record.number(row.sides, 0) : record.empty();
    row.has_flats ? record.as_read(row.flats) : record.empty();
    row.has_slot ? record.as_read(row.slot) : record.empty();
    row.has_bore ? record.number(row.bore, decimals) : record.empty();
    row.has_jaw ? record.number(row.jaw, decimals) : record.empty();
    record.text(row.status);
    write(record.with_line_end());
  }

  bool failed() const noexcept { return failed_; }

 private:
  void write(std::string_view record) noexcept {
    if (record.empty()) {
      failed_ = true;  // cannot happen: the record has room for its longest fields
      return;
    }
    terminal::write_text(record);
  }

  const JobListOptions& options_;
  const TableUnit& unit_;
  Workbook* book_;
  std::size_t rows_ = 0;
  bool failed_ = false;
  // The record's room, and the place of a terminator, which a line keeps.
  std::array<char, kRecordSize + 1> record_;
};

// Room for a status text: a message, or a value quoted with why it gives none.
constexpr std::size_t kStatusSize = kMessageSize + sizeof(terminal::QuotedText) + 128;
using Status = std::array<char, kStatusSize>;

std::string_view made(const numtext::FormatResult& result, const Status& out,
                      std::string_view plain) noexcept {
  return result ? std::string_view(out.data(), result.size) : plain;
}

// Reads the three values of a line into `row`; on the first that is not read whole,
// the status says why, and false is returned.
bool read_values(const JobFields& fields, const JobListOptions& options, JobRow& row,
                 Status& status) noexcept {
  const numtext::Reading sides = read_sides(fields.values[0], row.sides);
  row.has_sides = sides.whole();
  const numtext::Reading flats = read_length(fields.values[1], row.flats, options.unit);
  row.has_flats = flats.whole();
  const numtext::Reading slot = read_length(fields.values[2], row.slot, options.unit);
  row.has_slot = slot.whole();
  const numtext::Reading* readings[] = {&sides, &flats, &slot};
  const std::string_view names[] = {"number of sides", measure_name(options.measure), "slot width"};
  for (std::size_t i = 0; i < 3; ++i) {
    if (readings[i]->whole()) continue;
    row.status =
        made(numtext::join_texts(status, {terminal::quoted(fields.values[i]), " gives no ",
                                          names[i], ": ", why_not(fields.values[i], *readings[i])}),
             status, "a value gives no number");
    return false;
  }
  if (!measure_fits(options.measure, row.sides)) {
    row.has_sides = false;
    row.status = measure_misfit(options.measure, row.sides,
                                std::span<char, kMessageSize>(status.data(), kMessageSize));
    return false;
  }
  return true;
}

// Works the job of a line read whole out into `row`; false when it has no bore.
bool work_out(const JobListOptions& options, JobRow& row, Status& status) noexcept {
  const LengthUnit& unit = measure_of(options.unit).length;
  const Job job{row.sides, flats_from_measure(options.measure, row.sides, row.flats), row.slot};
  const BoreResult bore = collet_bore(job);
  std::array<char, kMessageSize> message;
  const auto keep = [&](std::string_view text) {
    return made(numtext::join_texts(status, {text}), status, "");
  };
  if (bore.error != BoreError::none) {
    const bool converted = options.measure != StockMeasure::across_flats;
    row.status = keep(no_bore_message(job, bore.error, unit, message, converted));
    return false;
  }
  row.has_bore = true;
  row.bore = bore.bore.diameter;
  if (is_collet_job(job)) {
    row.has_jaw = true;
    row.jaw = static_cast<double>(jaw_width(job));
  }
  if (const JobFaults faults = job_faults(job); faults.any()) {
    row.status = keep(warning_message(faults, message));
  } else if (has_narrow_jaw(job)) {
    row.status = keep(narrow_jaw_message(job, unit, message));
  } else {
    row.status = "ok";
  }
  return true;
}

// A first line that is a heading: no value of it starts with a number, and its first
// is no name of a shape.
bool is_heading(const JobFields& fields) noexcept {
  for (std::size_t i = 0; i < std::min<std::size_t>(fields.count, 3); ++i) {
    double number = 0;
    if (numtext::read_value(fields.values[i], numtext::scan_target(&number)) ==
        numtext::kScanStored) {
      return false;
    }
  }
  std::int16_t sides = 0;
  return fields.count > 0 && !read_sides(fields.values[0], sides).whole();
}

constexpr std::size_t kJobLinesMax = 4294967295;

// The byte order mark a spreadsheet's export of UTF-8 text may begin with.
constexpr std::string_view kUtf8Bom = "\xef\xbb\xbf";

}  // namespace

int run_job_list(const char* path, const JobListOptions& options) {
  const bool from_stdin = std::string_view(path) == "-";
  std::FILE* in = from_stdin ? stdin : std::fopen(path, "rb");
  if (in == nullptr) {
    const std::string_view why = std::strerror(errno);
    const terminal::QuotedText name = terminal::quoted(path);
    const std::string_view line[] = {"collet: the job list ", name, " cannot be read: ", why, "\n"};
    terminal::write_error_texts(line);
    return final_status(kExitNoInput);
  }

  const Measure& measure = measure_of(options.unit);
  std::array<char, 64> size_heading;
  const numtext::FormatResult size_made = numtext::format(
      size_heading, "%s (%s)", measure_heading(options.measure), measure.length.name);
  const TableUnit unit{measure.length, {size_heading.data(), size_made.size}};

  // The workbook's title names the list it is made from.
  std::array<char, 512> title;
  const numtext::FormatResult title_made = numtext::join_texts(
      title, {"Collet bores for the job list ", from_stdin ? "on standard input" : path});
  std::optional<Workbook> book;
  if (options.xlsx != nullptr) {
    book.emplace(options.xlsx, "Jobs",
                 std::string_view(title.data(), title_made ? title_made.size : 0));
    if (!book->ok()) {
      if (!from_stdin) std::fclose(in);
      return final_status(kExitOutputLost);
    }
  }

  bool any_unread = false;
  bool any_without_bore = false;
  bool internal_fault = false;
  {
    const terminal::GatheredOutput gathered;
    Table table(options, unit, book ? &*book : nullptr);
    table.headings();
    std::array<char, kJobLineLongest + 1> buffer;
    // The statuses of an over-long line name the two bounds.
    static_assert(kJobLineLongest == 1024, "the status says 1024 characters");
    static_assert(terminal::kLongestLine == std::size_t{1} << 20, "the status says 1 MiB");
    Status status;
    bool first_job = true;
    for (std::size_t number = 1;; ++number) {
      // Line numbers are written as 32-bit counts: a list longer than that is not read
      // past it, rather than numbered wrongly.
      if (number > kJobLinesMax) {
        terminal::write_error_line(
            "collet: the job list is longer than 4294967295 lines: it is not read past them");
        any_unread = true;
        break;
      }
      const terminal::LineRead read = terminal::read_line(in, buffer);
      if (!read.got_line && !read.lost) break;
      JobRow row;
      row.line = number;
      std::span<char> line(buffer.data(), read.size);
      bool readable = true;
      if (read.lost) {
        row.status = std::ferror(in) ? "the job list cannot be read from this line on"
                                     : "the line is longer than 1 MiB: the job list is not read "
                                       "past it";
        readable = false;
      } else if (read.cut) {
        row.status = "the line is longer than 1024 characters";
        readable = false;
      } else if (number == 1 && std::string_view(line.data(), line.size()).starts_with(kUtf8Bom)) {
        line = line.subspan(kUtf8Bom.size());  // as a spreadsheet's export begins
      }
      if (readable && !terminal::is_utf8({line.data(), line.size()})) {
        row.status = "the line is not UTF-8 text";
        readable = false;
      }
      JobFields fields;
      if (readable) {
        const std::string_view text(line.data(), line.size());
        const std::size_t first = text.find_first_not_of(" \t");
        if (first == std::string_view::npos || text[first] == '#') continue;
        fields = split_job_line(line);
        if (first_job && is_heading(fields)) {
          first_job = false;
          continue;
        }
        first_job = false;
        if (fields.quote_fault) {
          row.status = "a quoted value does not end where its quote does";
          readable = false;
        } else if (fields.count != 3) {
          row.status = made(numtext::format(status,
                                            "a job is three values: SIDES FLATS SLOT; the line "
                                            "has %lu",
                                            static_cast<std::uint32_t>(fields.count)),
                            status, "a job is three values: SIDES FLATS SLOT");
          readable = false;
        } else {
          readable = read_values(fields, options, row, status);
        }
      }
      if (readable) {
        any_without_bore = !work_out(options, row, status) || any_without_bore;
      } else {
        any_unread = true;
        std::array<char, 32> where;
        const numtext::FormatResult at =
            numtext::format(where, "collet: line %lu: ", static_cast<std::uint32_t>(number));
        const std::string_view message[] = {{where.data(), at.size}, row.status, "\n"};
        terminal::write_error_texts(message);
      }
      table.row(row);
      if (read.lost || terminal::output_failed() || (book && !book->ok())) break;
    }
    internal_fault = table.failed();
  }
  if (!from_stdin) std::fclose(in);
  if (book && !book->save_in_place()) return final_status(kExitOutputLost);
  if (internal_fault) {
    terminal::write_error_line("collet: a row of the job table does not fit its buffer.");
    return final_status(kExitInternalFault);
  }
  if (any_unread) return final_status(kExitInputLost);
  return final_status(any_without_bore ? kExitNoDiameter : kExitResult);
}

}  // namespace calc
