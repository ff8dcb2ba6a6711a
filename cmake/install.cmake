# SPDX-License-Identifier: MIT
# What `cmake --install` puts where: the kit's header in include/collet, its
# libraries in lib with a CMake package (find_package(collet)) and a pkg-config file
# (collet-dialog), its manual pages in man3, and the licence with the documentation. A
# static kit comes with the two static layers under it, which its users link too; a
# shared kit holds them inside, and they are neither installed nor exported with it. A
# shared build asked for COLLET_STATIC_ARCHIVE installs the kit as one static archive
# too, its layers inside.
#
# Each file belongs to the component of the Debian package that holds it
# (cmake/package.cmake): `program` (collet), `library` (libcollet-dialog1, the shared
# kit alone) and `development` (libcollet-dialog-dev, all that builds against the kit).
include(CMakePackageConfigHelpers)

set(config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/collet)
set(kit_targets collet_dialog)
if(NOT BUILD_SHARED_LIBS)
  list(APPEND kit_targets collet_numtext collet_terminal)
endif()
install(TARGETS ${kit_targets}
  EXPORT collet-targets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library
          NAMELINK_COMPONENT development
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT library
)
if(TARGET collet_dialog_archive)
  install(TARGETS collet_dialog_archive ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
          COMPONENT development)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/dialog/dialog.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/collet/dialog COMPONENT development)
install(EXPORT collet-targets NAMESPACE collet:: DESTINATION ${config_dir}
        COMPONENT development)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR}
        COMPONENT program)

# The kit's manual pages: one page for each group of routines, and each other routine's
# name a link to its group's page, so that `man vin_reply` finds vin(3).
set(man3_dir ${CMAKE_INSTALL_MANDIR}/man3)
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/man3)
install(FILES ${PROJECT_SOURCE_DIR}/docs/cf.3 ${PROJECT_SOURCE_DIR}/docs/vin.3
              ${PROJECT_SOURCE_DIR}/docs/vpr.3
        DESTINATION ${man3_dir} COMPONENT development)
foreach(link ndp:cf vin_least:vin vin_names:vin vin_reply:vin dialog_output_lost:vpr)
  string(REPLACE ":" ";" link ${link})
  list(GET link 0 name)
  list(GET link 1 page)
  file(CREATE_LINK ${page}.3 ${PROJECT_BINARY_DIR}/man3/${name}.3 SYMBOLIC)
  install(FILES ${PROJECT_BINARY_DIR}/man3/${name}.3 DESTINATION ${man3_dir}
          COMPONENT development)
endforeach()

if(BUILD_SHARED_LIBS)
  set(COLLET_STATIC_KIT OFF)
else()
  set(COLLET_STATIC_KIT ON)
endif()
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/collet-config.cmake.in
  ${PROJECT_BINARY_DIR}/collet-config.cmake
  INSTALL_DESTINATION ${config_dir}
)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/collet-config-version.cmake
  COMPATIBILITY SameMajorVersion
)
install(FILES ${PROJECT_BINARY_DIR}/collet-config.cmake
              ${PROJECT_BINARY_DIR}/collet-config-version.cmake
        DESTINATION ${config_dir} COMPONENT development)

# The pkg-config file. Its compile flags are the header's directory alone (and, for a
# shared kit, the definition that gives the API its visibility): the kit's header
# needs nothing of the line editor's. A shared kit links by its name alone: it names
# its own runtime and line editor. A static kit links with its two layers, the line
# editor and the terminal database, and the C++ runtime that a C program's link does
# not know of, so that `pkg-config --libs` alone is enough where only a static kit is
# installed; --static adds what the line editor needs for a static link. A shared
# build's static archive (COLLET_STATIC_ARCHIVE) holds the layers, and --static gives
# the rest of what it needs.
list(TRANSFORM COLLET_CXX_RUNTIME PREPEND -l OUTPUT_VARIABLE cxx_runtime)
list(TRANSFORM COLLET_LINE_EDITOR_STATIC_DIRS PREPEND -L OUTPUT_VARIABLE line_editor_static_dirs)
list(TRANSFORM COLLET_LINE_EDITOR_STATIC_LIBRARIES PREPEND -l OUTPUT_VARIABLE line_editor_static)
set(line_editor_static ${line_editor_static_dirs} ${line_editor_static})
if(BUILD_SHARED_LIBS)
  set(COLLET_PC_CFLAGS " -DCOLLET_DIALOG_SHARED")
  set(COLLET_PC_LIBS "-lcollet_dialog")
  set(pc_libs_private "")
  if(COLLET_STATIC_ARCHIVE)
    set(pc_libs_private ${line_editor_static} ${cxx_runtime})
  endif()
else()
  set(COLLET_PC_CFLAGS "")
  list(TRANSFORM COLLET_LINE_EDITOR_LIBRARY_DIRS PREPEND -L OUTPUT_VARIABLE line_editor_dirs)
  list(TRANSFORM COLLET_LINE_EDITOR_LIBRARIES PREPEND -l OUTPUT_VARIABLE line_editor_libs)
  set(pc_libs -lcollet_dialog -lcollet_numtext -lcollet_terminal ${line_editor_dirs}
      ${line_editor_libs} ${cxx_runtime})
  list(JOIN pc_libs " " COLLET_PC_LIBS)
  set(pc_libs_private ${line_editor_static})
endif()
list(JOIN pc_libs_private " " COLLET_PC_LIBS_PRIVATE)
# The prefix is written out whole, as distributions' pkg-config files have it, so
# that pkg-config knows the system's library directory for one and leaves out its
# -L. It is the prefix installed into (cmake --install --prefix, or a package's), so
# the file is finished at install time.
if(IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(COLLET_PC_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}/collet")
else()
  set(COLLET_PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}/collet")
endif()
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(COLLET_PC_LIBDIR "${CMAKE_INSTALL_LIBDIR}")
else()
  set(COLLET_PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
endif()
set(COLLET_PC_PREFIX "@COLLET_INSTALL_PREFIX@")  # filled in by the install step below
configure_file(${CMAKE_CURRENT_LIST_DIR}/collet-dialog.pc.in
               ${PROJECT_BINARY_DIR}/collet-dialog.pc.in @ONLY)
set(pc_file ${PROJECT_BINARY_DIR}/pkgconfig/collet-dialog.pc)
# A relative --prefix is taken from where the install runs, as the install takes it.
install(CODE "
  get_filename_component(COLLET_INSTALL_PREFIX \"\${CMAKE_INSTALL_PREFIX}\" ABSOLUTE)
  configure_file(\"${PROJECT_BINARY_DIR}/collet-dialog.pc.in\" \"${pc_file}\" @ONLY)
" COMPONENT development)
install(FILES ${pc_file} DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)
