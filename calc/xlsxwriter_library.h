// SPDX-License-Identifier: MIT
// libxlsxwriter, loaded when a run writes its first workbook: no other run pays for
// loading it and what it needs, and the program links fully static where it is built
// so. Its functions are reached through one table, each typed as the library's header
// declares it, so that a prototype the program does not expect fails the build.
#pragma once

#include <xlsxwriter.h>

namespace calc {

// Every function of the library that the workbooks use.
#define COLLET_XLSXWRITER_FUNCTIONS(function)                                                \
  function(workbook_new_opt) function(workbook_add_worksheet) function(workbook_add_format)  \
      function(workbook_set_properties) function(workbook_close) function(lxw_workbook_free) \
          function(format_set_num_format) function(format_set_bold)                          \
              function(worksheet_write_string) function(worksheet_write_number)              \
                  function(worksheet_freeze_panes) function(worksheet_set_column)            \
                      function(lxw_strerror)

struct XlsxWriter {
#define COLLET_XLSXWRITER_POINTER(name) decltype(&::name) name = nullptr;
  COLLET_XLSXWRITER_FUNCTIONS(COLLET_XLSXWRITER_POINTER)
#undef COLLET_XLSXWRITER_POINTER
};

// The name the program loads the library by, its SONAME, and the Debian package
// that installs it, both taken from the library it was built against.
extern const char* const kXlsxWriterName;
extern const char* const kXlsxWriterPackage;

// Why a library was not loaded: the loader's words, or the function it lacks (a
// library of another version than the program's).
struct XlsxWriterFailure {
  const char* loader_error = nullptr;
  const char* missing_function = nullptr;
};

// Loads the library named `soname` and fills `functions` from it; returns whether it
// did. When not, `failure` says why (its texts last until the next load) and the
// library is not kept.
bool load_xlsxwriter(const char* soname, XlsxWriter& functions,
                     XlsxWriterFailure& failure) noexcept;

// The program's library, loaded by its SONAME on the first call and kept for the rest
// of the run; null, with `failure` filled, where it cannot be loaded (a later call
// tries again).
const XlsxWriter* xlsxwriter(XlsxWriterFailure& failure) noexcept;

}  // namespace calc
