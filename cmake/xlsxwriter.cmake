# SPDX-License-Identifier: MIT
# libxlsxwriter, which writes the workbooks (Debian: libxlsxwriter-dev). The program
# loads it when it writes its first workbook, so that no other run pays for loading it
# (and its libcrypto, minizip and zlib), and so that the program links fully static
# where it is asked to: the build takes its header alone, and from the library's file
# the name the loader knows it by. Defines
#   collet_xlsxwriter_header     the header's directory, as a target
#   COLLET_XLSXWRITER_SONAME     the library's SONAME, the name it is loaded by
#   COLLET_XLSXWRITER_FILE       the library's file of that name
#   COLLET_XLSXWRITER_PACKAGE    the Debian package that installs it
#   COLLET_XLSXWRITER_DEPENDS    what a Debian package of the program depends on
# Found through pkg-config where it has its file there, else by header and library.
pkg_check_modules(COLLET_XLSXWRITER QUIET xlsxwriter)
find_path(COLLET_XLSXWRITER_INCLUDE xlsxwriter.h HINTS ${COLLET_XLSXWRITER_INCLUDE_DIRS} REQUIRED)
find_library(COLLET_XLSXWRITER_LIBRARY NAMES ${CMAKE_SHARED_LIBRARY_PREFIX}xlsxwriter${CMAKE_SHARED_LIBRARY_SUFFIX} xlsxwriter
             HINTS ${COLLET_XLSXWRITER_LIBRARY_DIRS} REQUIRED)
add_library(collet_xlsxwriter_header INTERFACE IMPORTED)
target_include_directories(collet_xlsxwriter_header INTERFACE ${COLLET_XLSXWRITER_INCLUDE})

execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${COLLET_XLSXWRITER_LIBRARY}
                OUTPUT_VARIABLE xlsxwriter_headers ERROR_QUIET)
if(NOT xlsxwriter_headers MATCHES "SONAME +([^ \t\r\n]+)")
  message(FATAL_ERROR "${COLLET_XLSXWRITER_LIBRARY} shows no SONAME (objdump -p): the program "
                      "loads libxlsxwriter by its SONAME and needs its shared library")
endif()
set(COLLET_XLSXWRITER_SONAME ${CMAKE_MATCH_1})
get_filename_component(xlsxwriter_directory ${COLLET_XLSXWRITER_LIBRARY} DIRECTORY)
set(COLLET_XLSXWRITER_FILE ${xlsxwriter_directory}/${COLLET_XLSXWRITER_SONAME})

# The package is the one dpkg says the library's file came in, and the dependency the
# one that package's shlibs file states for the SONAME, as dpkg-shlibdeps would have
# found had the program linked it. Where dpkg knows neither, the name Debian gives a
# library's package: the SONAME's name and version (a hyphen between where the name
# ends in a digit), with no version asked for.
string(REGEX MATCH "^(.+)\\.so\\.([^.]+)" soname_parts ${COLLET_XLSXWRITER_SONAME})
set(xlsxwriter_name ${CMAKE_MATCH_1})
set(xlsxwriter_version ${CMAKE_MATCH_2})
if(xlsxwriter_name MATCHES "[0-9]$")
  set(COLLET_XLSXWRITER_PACKAGE ${xlsxwriter_name}-${xlsxwriter_version})
else()
  set(COLLET_XLSXWRITER_PACKAGE ${xlsxwriter_name}${xlsxwriter_version})
endif()
set(COLLET_XLSXWRITER_DEPENDS ${COLLET_XLSXWRITER_PACKAGE})
find_program(COLLET_DPKG_QUERY dpkg-query)
mark_as_advanced(COLLET_DPKG_QUERY)
if(COLLET_DPKG_QUERY)
  execute_process(COMMAND ${COLLET_DPKG_QUERY} -S ${COLLET_XLSXWRITER_FILE}
                  OUTPUT_VARIABLE owner ERROR_QUIET RESULT_VARIABLE status)
  if(status EQUAL 0 AND owner MATCHES "^([^:, \n]+)[^\n]*: ")
    set(COLLET_XLSXWRITER_PACKAGE ${CMAKE_MATCH_1})
    execute_process(COMMAND ${COLLET_DPKG_QUERY} --control-show ${COLLET_XLSXWRITER_PACKAGE} shlibs
                    OUTPUT_VARIABLE shlibs ERROR_QUIET)
    string(REPLACE "." "\\." name_pattern ${xlsxwriter_name})
    if(shlibs MATCHES "(^|\n)${name_pattern} ${xlsxwriter_version} ([^\n]+)")
      set(COLLET_XLSXWRITER_DEPENDS ${CMAKE_MATCH_2})
    else()
      set(COLLET_XLSXWRITER_DEPENDS ${COLLET_XLSXWRITER_PACKAGE})
    endif()
  endif()
endif()
message(STATUS "collet: workbooks through ${COLLET_XLSXWRITER_SONAME}, loaded when one is written "
               "(Debian: ${COLLET_XLSXWRITER_DEPENDS})")
