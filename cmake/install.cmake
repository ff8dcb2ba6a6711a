# SPDX-License-Identifier: MIT
# What `cmake --install` puts where: the kit's header in include/collet, its
# libraries in lib with a CMake package (find_package(collet)) and a pkg-config file
# (collet-dialog), and the licence with the documentation. A static kit comes with
# the two static layers under it, which its users link too; a shared kit holds them
# inside, and they are neither installed nor exported with it.
include(CMakePackageConfigHelpers)

set(config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/collet)
set(kit_targets collet_dialog)
if(NOT BUILD_SHARED_LIBS)
  list(APPEND kit_targets collet_numtext collet_terminal)
endif()
install(TARGETS ${kit_targets}
  EXPORT collet-targets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
)
install(FILES ${PROJECT_SOURCE_DIR}/dialog/dialog.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/collet/dialog)
install(EXPORT collet-targets NAMESPACE collet:: DESTINATION ${config_dir})
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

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
        DESTINATION ${config_dir})

# The pkg-config file. Its compile flags are the header's directory alone (and, for a
# shared kit, the definition that gives the API its visibility): the kit's header
# needs nothing of the line editor's. A C program links the kit with the C++ runtime;
# a static kit also needs its two layers and what the line editor and the terminal
# database need for a static link, which pkg-config --static adds.
list(TRANSFORM COLLET_CXX_RUNTIME PREPEND -l OUTPUT_VARIABLE cxx_runtime)
if(BUILD_SHARED_LIBS)
  set(COLLET_PC_CFLAGS " -DCOLLET_DIALOG_SHARED")
  set(COLLET_PC_LIBS "-lcollet_dialog")
  set(pc_libs_private "")  # the shared kit names its own runtime and line editor
else()
  set(COLLET_PC_CFLAGS "")
  set(COLLET_PC_LIBS "-lcollet_dialog -lcollet_numtext -lcollet_terminal")
  list(TRANSFORM COLLET_LINE_EDITOR_STATIC_DIRS PREPEND -L OUTPUT_VARIABLE line_editor_dirs)
  list(TRANSFORM COLLET_LINE_EDITOR_STATIC_LIBRARIES PREPEND -l OUTPUT_VARIABLE line_editor_libs)
  set(pc_libs_private ${line_editor_dirs} ${line_editor_libs} ${cxx_runtime})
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
")
install(FILES ${pc_file} DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
