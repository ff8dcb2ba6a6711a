// SPDX-License-Identifier: MIT
// A job list: one job a line, read as the lines come, each value read whole by the
// one-shot form's rules, and a table with a row for each job.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "calc/chart.h"
#include "calc/collet.h"
#include "calc/session.h"

namespace calc {

// The longest job line read, its line end not counted; a longer line gives a row that
// says so.
inline constexpr std::size_t kJobLineLongest = 1024;

struct JobListOptions {
  Unit unit = Unit::inch;
  // How the second value gives the size of the stock.
  StockMeasure measure = StockMeasure::across_flats;
  CsvNumbers csv_numbers = CsvNumbers::decimal_point;
  const char* xlsx = nullptr;  // the workbook to write, else CSV on standard output
};

// The values of one job line as split: up to three, and how many it has.
struct JobFields {
  std::string_view values[3];
  std::size_t count = 0;     // may be more than 3
  bool quote_fault = false;  // a quoted value does not end where its quote does
};

// Splits a job line into its values, found per line: at semicolons where the line has
// one, else at tabs where it has one (in both, a comma in a value is a decimal comma
// and is made a point), else at commas, else at runs of blanks. A value may be quoted
// as CSV quotes it ("1,125", "1 1/2", a doubled quote for one); separators inside
// quotes do not count. The line is changed in place where a value is unquoted or a
// decimal comma made a point.
JobFields split_job_line(std::span<char> line) noexcept;

// Reads the job list at `path` ("-" for standard input), writes its table and returns
// the run's exit status: 0 when every job has a bore, 1 when some job has none, 3 when
// some line was not read whole (3 wins over 1; a lost output, 2, over both).
int run_job_list(const char* path, const JobListOptions& options);

}  // namespace calc
