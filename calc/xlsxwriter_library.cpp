// SPDX-License-Identifier: MIT
// The workbooks' library found by the system's loader, as any shared library is.
#include "calc/xlsxwriter_library.h"

#include <dlfcn.h>

#include <bit>

namespace calc {

const char* const kXlsxWriterName = COLLET_XLSXWRITER_SONAME;
const char* const kXlsxWriterPackage = COLLET_XLSXWRITER_PACKAGE;

bool load_xlsxwriter(const char* soname, XlsxWriter& functions,
                     XlsxWriterFailure& failure) noexcept {
  failure = {};
  // Every function is bound now, so that a library that lacks one fails here, before
  // anything is written, and not halfway through a workbook.
  void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* error = dlerror();
    failure.loader_error = error != nullptr ? error : "no reason given";
    return false;
  }
  XlsxWriter found;
#define COLLET_XLSXWRITER_FIND(name)                               \
  if (void* address = dlsym(library, #name); address != nullptr) { \
    found.name = std::bit_cast<decltype(&::name)>(address);        \
  } else {                                                         \
    failure.missing_function = #name;                              \
    dlclose(library);                                              \
    return false;                                                  \
  }
  COLLET_XLSXWRITER_FUNCTIONS(COLLET_XLSXWRITER_FIND)
#undef COLLET_XLSXWRITER_FIND
  functions = found;
  return true;
}

const XlsxWriter* xlsxwriter(XlsxWriterFailure& failure) noexcept {
  static XlsxWriter functions;
  static bool loaded = false;
  if (!loaded) loaded = load_xlsxwriter(kXlsxWriterName, functions, failure);
  return loaded ? &functions : nullptr;
}

}  // namespace calc
