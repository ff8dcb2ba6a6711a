# What `cmake --install` puts where: the kit's header in include/collet, its
# libraries in lib with a CMake package (find_package(collet)) and a pkg-config file
# (collet-dialog), both relocatable with the prefix.
include(CMakePackageConfigHelpers)

set(config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/collet)
install(TARGETS collet_dialog collet_numtext collet_terminal
  EXPORT collet-targets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
)
install(FILES ${PROJECT_SOURCE_DIR}/dialog/dialog.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/collet/dialog)
install(EXPORT collet-targets NAMESPACE collet:: DESTINATION ${config_dir})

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

# A C program links the kit with the C++ compiler's runtime as well; a static kit
# also needs its number texts, its terminal I/O and the line editor. The runtime is what this compiler links implicitly,
# less what every C link has anyway.
set(cxx_runtime ${CMAKE_CXX_IMPLICIT_LINK_LIBRARIES})
list(REMOVE_ITEM cxx_runtime c gcc gcc_s gcc_eh)
list(REMOVE_DUPLICATES cxx_runtime)
list(TRANSFORM cxx_runtime PREPEND -l)
list(JOIN cxx_runtime " " COLLET_PC_LIBS_PRIVATE)
if(BUILD_SHARED_LIBS)
  set(COLLET_PC_LIBS "-lcollet_dialog")
  set(COLLET_PC_LIBS_PRIVATE "")  # the shared kit names its own runtime and line editor
  set(COLLET_PC_REQUIRES_PRIVATE "")
else()
  set(COLLET_PC_LIBS "-lcollet_dialog -lcollet_numtext -lcollet_terminal")
  set(COLLET_PC_REQUIRES_PRIVATE "libedit tinfo")
endif()
# Relocatable like the CMake package: the prefix is found from the file's own place.
set(pkgconfig_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(COLLET_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
  set(COLLET_PC_INCLUDEDIR "${CMAKE_INSTALL_FULL_INCLUDEDIR}/collet")
  set(COLLET_PC_LIBDIR "${CMAKE_INSTALL_FULL_LIBDIR}")
else()
  file(RELATIVE_PATH up_to_prefix /prefix/${pkgconfig_dir} /prefix)
  string(REGEX REPLACE "/$" "" up_to_prefix "${up_to_prefix}")
  set(COLLET_PC_PREFIX "\${pcfiledir}/${up_to_prefix}")
  set(COLLET_PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}/collet")
  set(COLLET_PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/collet-dialog.pc.in
               ${PROJECT_BINARY_DIR}/collet-dialog.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/collet-dialog.pc DESTINATION ${pkgconfig_dir})
