// SPDX-License-Identifier: MIT
// The workbooks' library as the program loads it: by its SONAME, every function found,
// and where a name loads nothing or a library without those functions, the reason.
#include "calc/xlsxwriter_library.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(XlsxWriterLibrary, LoadsByItsSonameWithEveryFunction) {
  calc::XlsxWriter functions;
  calc::XlsxWriterFailure failure;
  ASSERT_TRUE(calc::load_xlsxwriter(calc::kXlsxWriterName, functions, failure))
      << failure.loader_error;
#define EXPECT_FOUND(name) EXPECT_NE(functions.name, nullptr) << #name;
  COLLET_XLSXWRITER_FUNCTIONS(EXPECT_FOUND)
#undef EXPECT_FOUND
  // One call through the table: a workbook with nothing in it, into no file the
  // library can make, fails at its close with the library's own error.
  lxw_workbook* workbook = functions.workbook_new_opt("/nonexistent/directory/book.xlsx", nullptr);
  ASSERT_NE(workbook, nullptr);
  EXPECT_EQ(functions.workbook_close(workbook), LXW_ERROR_CREATING_XLSX_FILE);

  // The program's own copy, loaded once for the run.
  calc::XlsxWriterFailure first;
  calc::XlsxWriterFailure second;
  const calc::XlsxWriter* loaded = calc::xlsxwriter(first);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(calc::xlsxwriter(second), loaded);
}

TEST(XlsxWriterLibrary, ANameThatLoadsNothingGivesTheLoadersReason) {
  calc::XlsxWriter functions;
  calc::XlsxWriterFailure failure;
  EXPECT_FALSE(calc::load_xlsxwriter("libxlsxwriter.so.999", functions, failure));
  ASSERT_NE(failure.loader_error, nullptr);
  EXPECT_NE(std::string_view(failure.loader_error).find("libxlsxwriter.so.999"),
            std::string_view::npos)
      << failure.loader_error;
  EXPECT_EQ(failure.missing_function, nullptr);
  EXPECT_EQ(functions.workbook_new_opt, nullptr);
}

TEST(XlsxWriterLibrary, ALibraryWithoutItsFunctionsNamesTheFirstItLacks) {
  // zlib, which the workbooks' library itself needs, so it is there wherever that is.
  calc::XlsxWriter functions;
  calc::XlsxWriterFailure failure;
  EXPECT_FALSE(calc::load_xlsxwriter("libz.so.1", functions, failure));
  EXPECT_EQ(failure.loader_error, nullptr);
  ASSERT_NE(failure.missing_function, nullptr);
  EXPECT_EQ(std::string_view(failure.missing_function), "workbook_new_opt");
  EXPECT_EQ(functions.workbook_new_opt, nullptr);
}

}  // namespace
