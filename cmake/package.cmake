# SPDX-License-Identifier: MIT
# `cpack -G DEB` in a build directory makes one Debian package of the program and the
# kit as they install. Configure that build with -DCMAKE_INSTALL_PREFIX=/usr, the
# package's prefix, so that the libraries go to the system's multiarch directory, and
# with the distribution's flags (scripts/package-check.sh builds it so and runs
# lintian over it). `cpack --config CPackSourceConfig.cmake` makes a source tarball.
set(CPACK_PACKAGE_NAME collet)
set(CPACK_PACKAGE_VENDOR "The collet authors")
set(CPACK_PACKAGE_CONTACT "The collet authors <collet@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "bore calculator for collets holding polygonal stock")
set(CPACK_PACKAGE_DESCRIPTION "\
collet works out the bore diameter that a slotted cylindrical collet needs to
hold bar stock of a regular polygonal section, from the number of sides, the
stock's across-flats dimension and the slot width, and writes bore charts.
.
The package also holds the console dialog kit the program is built on (typed
value input with a default, value display with exact number texts) as a static
library with its header, CMake package and pkg-config file.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What a Debian package holds beside the installed files, put in by the script below
# once the files are staged: the copyright file, the changelog, the manual page
# compressed, and the libraries stripped of their debugging information. The changelog's one entry is this version's, dated by the release.
set(CPACK_COLLET_RELEASE_DATE "Tue, 22 Dec 2026 00:00:00 +0000")
set(CPACK_COLLET_DOC_DIR ${CMAKE_INSTALL_DOCDIR})
set(CPACK_COLLET_MAN_DIR ${CMAKE_INSTALL_MANDIR})
set(CPACK_COLLET_LIB_DIR ${CMAKE_INSTALL_LIBDIR})
set(CPACK_COLLET_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/deb-files.cmake)

set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME collet-${PROJECT_VERSION})
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build/" "/\\\\.cache/")
include(CPack)
