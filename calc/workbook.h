// SPDX-License-Identifier: MIT
// A workbook file for a spreadsheet: one worksheet of text and number cells, written
// whole or not at all. It is made in a temporary file beside its name and renamed
// over that name only once complete, so that a failed run leaves an earlier file as
// it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace calc {

struct XlsxWriter;
struct XlsxWriterFailure;

// A workbook holds at most this many rows, the spreadsheets' own limit.
inline constexpr std::size_t kWorkbookRowsMax = 1048576;

enum class CellStyle : std::uint8_t { plain, bold };

class Workbook {
 public:
  // Starts the workbook for `path` with one worksheet named `sheet`, and sets the
  // workbook's title property to `title`. On failure ok() is false and a line on
  // standard error has said why.
  Workbook(const char* path, std::string_view sheet, std::string_view title) noexcept;
  ~Workbook();
  Workbook(const Workbook&) = delete;
  Workbook& operator=(const Workbook&) = delete;

  bool ok() const noexcept { return !failed_; }

  // Cells, written row by row, each row's cells from left to right: a row once left
  // is not written again, so that a worksheet of any length takes the same memory.
  void text(std::size_t row, std::size_t column, std::string_view text,
            CellStyle style = CellStyle::plain) noexcept;
  // A number shown with `decimals` decimals (0 to 4), and when `marked` with a "*"
  // after it, the chart's mark of a narrow jaw (the cell stays a number). It is stored as the value
  // those decimals show, so the cell holds the number its text says.
  void number(std::size_t row, std::size_t column, double value, int decimals,
              bool marked = false) noexcept;
  // A number stored as it is, in the spreadsheet's general format.
  void number_as_is(std::size_t row, std::size_t column, double value) noexcept;
  // Keeps the first `rows` rows in view as the rest scrolls.
  void freeze_rows(std::size_t rows) noexcept;
  void column_width(std::size_t column, double width) noexcept;

  // Completes the workbook and puts it in place of `path`. Returns whether it did;
  // when not, a line on standard error has said why and `path` is untouched.
  bool save_in_place() noexcept;

 private:
  void fail(std::string_view why) noexcept;
  void fail_to_load(const XlsxWriterFailure& failure) noexcept;

  const char* path_;
  char temporary_[4096 + 8] = {};
  char own_name_[64] = {};
  char sheet_name_[32] = {};
  char title_[512] = {};
  int descriptor_ = -1;
  const XlsxWriter* library_ = nullptr;  // loaded when the first workbook is started
  lxw_workbook* workbook_ = nullptr;
  lxw_worksheet* sheet_ = nullptr;
  lxw_format* bold_ = nullptr;
  lxw_format* decimals_[5] = {};
  lxw_format* marked_decimals_[5] = {};
  bool failed_ = false;  // once something failed, and said so
};

// The number a text shows when `value` is written with `decimals` decimals, as the
// chart and the result line write it: what a spreadsheet cell must hold.
double shown_value(double value, int decimals) noexcept;

}  // namespace calc
