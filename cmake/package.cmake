# SPDX-License-Identifier: MIT
# The Debian packages of a build, as a distribution splits a program and its library:
#   collet                the program and its manual page
#   libcollet-dialog1     the shared kit, libcollet_dialog.so.1, with its shlibs and
#                         symbols files and the ldconfig trigger
#   libcollet-dialog-dev  what builds against the kit: the header, the .so link, the
#                         static archive, the CMake package, the pkg-config file and
#                         the kit's manual pages
# `cmake --workflow --preset package` configures, builds and packs them (see
# docs/packaging.md): a shared build for the prefix /usr with the distribution's
# hardening flags, whose program links the shared kit. `cpack -G DEB` packs another
# build's components the same way. `cpack --config CPackSourceConfig.cmake` makes a
# source tarball.
set(CPACK_PACKAGE_NAME collet)
set(CPACK_PACKAGE_VENDOR "The collet authors")
set(CPACK_PACKAGE_CONTACT "The collet authors <collet@example.org>")
# Each package's summary is the first line of its description below.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
# A static build (not the preset's) has no shared kit to package: its program holds
# the kit, and its development package the static kit alone.
if(BUILD_SHARED_LIBS)
  set(CPACK_COMPONENTS_ALL program library development)
else()
  set(CPACK_COMPONENTS_ALL program development)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The kit's own package is found in the build, where dpkg-shlibdeps looks for it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/dialog)

set(kit_summary "console dialog kit for typed values and exact number texts")
set(kit_description "\
The kit asks for typed values on the console, each with its default in
brackets, reads replies with digit groups, decimal commas, fractions and
length units, and displays values with the fewest decimals that read back,
in engineering notation and with grouped digits. Its routines are vin,
vin_names, vin_least, vin_reply, vpr, cf, ndp and dialog_output_lost, for C
and C++.")

set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME collet)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PROGRAM_DESCRIPTION "\
bore calculator for collets holding polygonal stock
collet works out the bore diameter that a slotted cylindrical collet needs to
hold bar stock of a regular polygonal section, from the number of sides, the
stock's across-flats dimension and the slot width, in inches or millimetres,
and writes bore charts.")

set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME libcollet-dialog${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_LIBRARY_DESCRIPTION "${kit_summary}\n${kit_description}\n.\nThis package holds the shared library.")
# The shlibs file (only the library's package holds a shared library), the symbols
# file, whose every name carries the version node it came in with (dialog/exports.map),
# and the trigger that has ldconfig run when the library comes and goes, in place of
# the maintainer scripts that would call it, which cpack writes unless it is given
# scripts of its own: these do nothing, and the package's lintian overrides say so.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(control ${PROJECT_BINARY_DIR}/debian)
configure_file(${CMAKE_CURRENT_LIST_DIR}/libcollet-dialog.symbols.in ${control}/symbols @ONLY)
file(WRITE ${control}/triggers "activate-noawait ldconfig\n")
foreach(script postinst postrm)
  file(WRITE ${control}/${script} "#!/bin/sh\nset -e\n")
  file(CHMOD ${control}/${script} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
       GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA
    ${control}/symbols ${control}/triggers ${control}/postinst ${control}/postrm)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_STRICT_PERMISSION ON)
configure_file(${CMAKE_CURRENT_LIST_DIR}/lintian-overrides.in ${control}/lintian-overrides @ONLY)
install(FILES ${control}/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
        RENAME ${CPACK_DEBIAN_LIBRARY_PACKAGE_NAME} COMPONENT library EXCLUDE_FROM_ALL)

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libcollet-dialog-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "${kit_summary} (development files)\n${kit_description}\n.\nThis package holds the header, the static library, the CMake package, the\npkg-config file and the manual pages.")

# What each package needs of the others and, for the development package, what a
# static link of the kit needs: the line editor's archives and pkg-config.
# The program loads libxlsxwriter only when it writes a workbook, so dpkg-shlibdeps,
# which reads what a program links, does not see it: the package names it itself
# (cmake/xlsxwriter.cmake says how that is found).
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libedit-dev, pkg-config")
set(CPACK_DEBIAN_PROGRAM_PACKAGE_DEPENDS ${COLLET_XLSXWRITER_DEPENDS})
if(BUILD_SHARED_LIBS)
  list(APPEND CPACK_DEBIAN_PROGRAM_PACKAGE_DEPENDS
       "${CPACK_DEBIAN_LIBRARY_PACKAGE_NAME} (>= ${PROJECT_VERSION})")
  string(PREPEND CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS
         "${CPACK_DEBIAN_LIBRARY_PACKAGE_NAME} (= ${PROJECT_VERSION}), ")
endif()
list(JOIN CPACK_DEBIAN_PROGRAM_PACKAGE_DEPENDS ", " CPACK_DEBIAN_PROGRAM_PACKAGE_DEPENDS)

# What a Debian package holds beside the installed files, put in by the script below
# once the files are staged: each package's copyright file (machine-readable, made from
# LICENSE) and changelog, the manual pages compressed, and the libraries stripped of
# their debugging information. The changelog's one entry is this version's, dated by
# the release.
set(CPACK_COLLET_RELEASE_DATE "Tue, 22 Dec 2026 00:00:00 +0000")
set(CPACK_COLLET_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_COLLET_DOC_ROOT ${CMAKE_INSTALL_DATAROOTDIR}/doc)
set(CPACK_COLLET_MAN_DIR ${CMAKE_INSTALL_MANDIR})
set(CPACK_COLLET_LIB_DIR ${CMAKE_INSTALL_LIBDIR})
set(CPACK_COLLET_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/deb-files.cmake)
# Every time in the packages is the commit's, so that two builds of one commit give
# the same packages: cpack reads SOURCE_DATE_EPOCH, which this file sets when cpack
# runs, from the commit checked out then (or a release tarball's release date).
set(CPACK_COLLET_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_COLLET_RELEASE_EPOCH 1797897600)  # the release date above
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/package-time.cmake)

set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME collet-${PROJECT_VERSION})
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build/" "/\\\\.cache/")
include(CPack)
