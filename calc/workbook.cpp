// SPDX-License-Identifier: MIT
// The workbook made through libxlsxwriter in a temporary file beside its name, then
// renamed into place.
#include "calc/workbook.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "calc/xlsxwriter_library.h"
#include "numtext/format.h"
#include "numtext/scan.h"
#include "terminal/output.h"

namespace calc {
namespace {

constexpr const char* kNumberFormats[] = {"0", "0.0", "0.00", "0.000", "0.0000"};
// The same with the chart's mark of a bore whose jaws are narrow.
constexpr const char* kMarkedNumberFormats[] = {"0\"*\"", "0.0\"*\"", "0.00\"*\"", "0.000\"*\"",
                                                "0.0000\"*\""};

// Room for a cell's text with its terminator, which the library needs: the longest
// the program writes is a message with a quoted value in it.
constexpr std::size_t kCellTextSize = 4096;

// The library writes lines of its own on standard error when it cannot write the
// file; the run says so once, in its own words. While it works, its standard error
// goes nowhere.
class QuietStandardError {
 public:
  QuietStandardError() noexcept : saved_(dup(STDERR_FILENO)) {
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStandardError() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_;
};

// The mode a newly created file gets: all may read and write, less the umask.
mode_t new_file_mode() noexcept {
  const mode_t mask = umask(0);
  umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

double shown_value(double value, int decimals) noexcept {
  std::array<char, 512> text;
  const numtext::Conversion fixed =
      numtext::make_conversion({.precision = decimals, .size_prefix = 'l', .letter = 'f'});
  const numtext::FormatResult made = numtext::format_to(text, fixed, numtext::make_arg(value));
  double shown = value;
  // The reply rule reads a decimal exactly and rounds it once: the double nearest
  // the text. A text that did not fit (it cannot) keeps the value itself.
  if (made) numtext::read_value({text.data(), made.size}, numtext::scan_target(&shown));
  return shown;
}

Workbook::Workbook(const char* path, std::string_view sheet, std::string_view title) noexcept
    : path_(path) {
  // The library first: where it cannot be loaded, nothing is made, not even the
  // temporary file.
  XlsxWriterFailure failure;
  library_ = xlsxwriter(failure);
  if (library_ == nullptr) {
    fail_to_load(failure);
    return;
  }
  // The temporary file is made beside the workbook, so that the rename is within one
  // file system, and by mkstemp, so that its name is not known beforehand and no link
  // planted there is followed.
  const numtext::FormatResult named = numtext::format(temporary_, "%s.XXXXXX", path);
  if (!named) {
    temporary_[0] = '\0';
    fail("its name is too long");
    return;
  }
  descriptor_ = mkstemp(temporary_);
  if (descriptor_ < 0) {
    temporary_[0] = '\0';
    fail(std::strerror(errno));
    return;
  }
  // The library opens the file by name: the name of the very file just made, whatever
  // becomes of its name in the directory meanwhile.
  if (!numtext::format(own_name_, "/proc/self/fd/%ld", std::int32_t{descriptor_})) {
    fail("the workbook cannot be started");
    return;
  }
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  workbook_ = library_->workbook_new_opt(own_name_, &options);
  if (workbook_ == nullptr) {
    fail("the workbook cannot be started");
    return;
  }
  // The library keeps these names as they are given, to the end.
  if (!numtext::join_texts(sheet_name_, {sheet}) || !numtext::join_texts(title_, {title})) {
    fail("a title is too long");
    return;
  }
  sheet_ = library_->workbook_add_worksheet(workbook_, sheet_name_);
  bold_ = library_->workbook_add_format(workbook_);
  for (std::size_t i = 0; i < std::size(kNumberFormats); ++i) {
    decimals_[i] = library_->workbook_add_format(workbook_);
    marked_decimals_[i] = library_->workbook_add_format(workbook_);
    if (decimals_[i] == nullptr || marked_decimals_[i] == nullptr) break;
    library_->format_set_num_format(decimals_[i], kNumberFormats[i]);
    library_->format_set_num_format(marked_decimals_[i], kMarkedNumberFormats[i]);
  }
  if (sheet_ == nullptr || bold_ == nullptr || marked_decimals_[4] == nullptr) {
    fail("the worksheet cannot be started");
    return;
  }
  library_->format_set_bold(bold_);
  lxw_doc_properties properties{};
  properties.title = title_;
  if (library_->workbook_set_properties(workbook_, &properties) != LXW_NO_ERROR) {
    fail("its title cannot be set");
  }
}

Workbook::~Workbook() {
  // Not finished: nothing is put in place of the name.
  if (workbook_ != nullptr) library_->lxw_workbook_free(workbook_);
  if (descriptor_ >= 0) close(descriptor_);
  if (temporary_[0] != '\0') unlink(temporary_);
}

void Workbook::fail_to_load(const XlsxWriterFailure& failure) noexcept {
  std::array<char, 1024> why;
  const numtext::FormatResult said =
      failure.missing_function != nullptr
          ? numtext::join_texts(why,
                                {kXlsxWriterName, " has no function ", failure.missing_function,
                                 ": install the one of Debian's package ", kXlsxWriterPackage})
          : numtext::join_texts(why, {kXlsxWriterName, " cannot be loaded (", failure.loader_error,
                                      "): install Debian's package ", kXlsxWriterPackage});
  if (said) return fail({why.data(), said.size});
  // A loader's message too long for the line is left out, not cut.
  if (numtext::join_texts(why, {kXlsxWriterName, " cannot be loaded: install Debian's package ",
                                kXlsxWriterPackage})) {
    return fail(why.data());
  }
  fail("its library cannot be loaded");
}

void Workbook::fail(std::string_view why) noexcept {
  if (failed_) return;
  failed_ = true;
  const terminal::QuotedText name = terminal::quoted(path_);
  const std::string_view line[] = {"collet: the workbook ", name, " is not written: ", why, "\n"};
  terminal::write_error_texts(line);
}

namespace {

bool fits(std::size_t row, std::size_t column) noexcept {
  return row < kWorkbookRowsMax && column < LXW_COL_MAX;
}

}  // namespace

void Workbook::text(std::size_t row, std::size_t column, std::string_view text,
                    CellStyle style) noexcept {
  if (failed_) return;
  if (!fits(row, column)) return fail("more rows than a worksheet holds (1048576)");
  std::array<char, kCellTextSize> terminated;
  if (!numtext::join_texts(terminated, {text})) return fail("a cell's text is too long");
  lxw_format* format = style == CellStyle::bold ? bold_ : nullptr;
  if (library_->worksheet_write_string(sheet_, static_cast<lxw_row_t>(row),
                                       static_cast<lxw_col_t>(column), terminated.data(),
                                       format) != LXW_NO_ERROR) {
    fail("a cell cannot be written");
  }
}

void Workbook::number(std::size_t row, std::size_t column, double value, int decimals,
                      bool marked) noexcept {
  if (failed_) return;
  if (!fits(row, column)) return fail("more rows than a worksheet holds (1048576)");
  const int shown = decimals < 0 ? 0 : decimals > 4 ? 4 : decimals;
  lxw_format* format = marked ? marked_decimals_[shown] : decimals_[shown];
  if (library_->worksheet_write_number(sheet_, static_cast<lxw_row_t>(row),
                                       static_cast<lxw_col_t>(column), shown_value(value, decimals),
                                       format) != LXW_NO_ERROR) {
    fail("a cell cannot be written");
  }
}

void Workbook::number_as_is(std::size_t row, std::size_t column, double value) noexcept {
  if (failed_) return;
  if (!fits(row, column)) return fail("more rows than a worksheet holds (1048576)");
  if (library_->worksheet_write_number(sheet_, static_cast<lxw_row_t>(row),
                                       static_cast<lxw_col_t>(column), value,
                                       nullptr) != LXW_NO_ERROR) {
    fail("a cell cannot be written");
  }
}

void Workbook::freeze_rows(std::size_t rows) noexcept {
  if (!failed_) library_->worksheet_freeze_panes(sheet_, static_cast<lxw_row_t>(rows), 0);
}

void Workbook::column_width(std::size_t column, double width) noexcept {
  if (!failed_) {
    const auto col = static_cast<lxw_col_t>(column);
    library_->worksheet_set_column(sheet_, col, col, width, nullptr);
  }
}

bool Workbook::save_in_place() noexcept {
  if (failed_) return false;
  lxw_error closed = LXW_NO_ERROR;
  {
    const QuietStandardError quiet;
    closed = library_->workbook_close(workbook_);
  }
  workbook_ = nullptr;  // closing frees it, written or not
  if (closed != LXW_NO_ERROR) {
    fail(library_->lxw_strerror(closed));
    return false;
  }
  // On the disk before its name is: a crash never leaves an empty workbook in place
  // of the earlier one.
  if (fchmod(descriptor_, new_file_mode()) != 0 || fsync(descriptor_) != 0) {
    fail(std::strerror(errno));
    return false;
  }
  const int closing = close(descriptor_);
  descriptor_ = -1;
  if (closing != 0 || std::rename(temporary_, path_) != 0) {
    fail(std::strerror(errno));
    return false;
  }
  temporary_[0] = '\0';
  return true;
}

}  // namespace calc
