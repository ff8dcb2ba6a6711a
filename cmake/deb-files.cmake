# SPDX-License-Identifier: MIT
# Run by cpack on the staged files of the Debian packages before it packs them (one
# directory for each component): each package's copyright file and changelog in its
# documentation directory, the manual pages compressed (gzip -9n: no name or time in
# the file, so that the package is the same from one build to the next) with their
# links following them, and the program and the static library stripped as Debian's
# own packaging strips them.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

# The copyright file in the machine-readable format, made from LICENSE: its copyright
# line, and the licence's text as the MIT paragraph.
file(STRINGS ${CPACK_COLLET_LICENSE} license_lines)
set(license_text "")
set(copyright "")
foreach(line IN LISTS license_lines)
  if(line MATCHES "^Copyright \\(c\\) (.*)$")
    set(copyright ${CMAKE_MATCH_1})
  elseif(copyright AND line STREQUAL "")
    string(APPEND license_text " .\n")
  elseif(copyright)
    string(APPEND license_text " ${line}\n")
  endif()
endforeach()
string(REGEX REPLACE "^ \\.\n" "" license_text "${license_text}")
set(copyright_file "\
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${CPACK_PACKAGE_NAME}
Upstream-Contact: ${CPACK_PACKAGE_CONTACT}

Files: *
Copyright: ${copyright}
License: Expat

License: Expat
${license_text}")

foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  string(TOUPPER ${component} upper)
  set(package ${CPACK_DEBIAN_${upper}_PACKAGE_NAME})
  set(usr ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/${component}${CPACK_PACKAGING_INSTALL_PREFIX})
  set(doc ${usr}/${CPACK_COLLET_DOC_ROOT}/${package})
  file(REMOVE ${doc}/LICENSE)
  file(WRITE ${doc}/copyright "${copyright_file}")
  file(WRITE ${doc}/changelog "\
${package} (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium

  * Release ${CPACK_PACKAGE_VERSION}.

 -- ${CPACK_PACKAGE_CONTACT}  ${CPACK_COLLET_RELEASE_DATE}
")
  execute_process(COMMAND gzip -9nf ${doc}/changelog COMMAND_ERROR_IS_FATAL ANY)

  # Manual pages compressed, and a link to a page made a link to the compressed page.
  file(GLOB pages ${usr}/${CPACK_COLLET_MAN_DIR}/man*/*.[0-9])
  foreach(page IN LISTS pages)
    if(IS_SYMLINK ${page})
      file(READ_SYMLINK ${page} target)
      file(REMOVE ${page})
      file(CREATE_LINK ${target}.gz ${page}.gz SYMBOLIC)
    else()
      execute_process(COMMAND gzip -9nf ${page} COMMAND_ERROR_IS_FATAL ANY)
    endif()
  endforeach()

  if(EXISTS ${usr}/bin/collet)
    execute_process(COMMAND ${CPACK_COLLET_STRIP} --remove-section=.comment --remove-section=.note
                            ${usr}/bin/collet COMMAND_ERROR_IS_FATAL ANY)
  endif()
  file(GLOB libraries ${usr}/${CPACK_COLLET_LIB_DIR}/*.so.*.*)
  foreach(library IN LISTS libraries)
    execute_process(COMMAND ${CPACK_COLLET_STRIP} --strip-unneeded --remove-section=.comment
                            --remove-section=.note ${library} COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  file(GLOB archives ${usr}/${CPACK_COLLET_LIB_DIR}/*.a)
  foreach(archive IN LISTS archives)
    execute_process(COMMAND ${CPACK_COLLET_STRIP} --strip-debug --remove-section=.comment
                            --remove-section=.note --enable-deterministic-archives ${archive}
                    COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
endforeach()
