# SPDX-License-Identifier: MIT
# Run by cpack on the staged files of the Debian package before it packs them: the
# licence as the package's copyright file, a changelog, the manual page compressed
# (gzip -9n: no name or time in the file, so that the package is the same from one
# build to the next), and the program and the static libraries stripped as Debian's
# own packaging strips them.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
set(usr ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
set(doc ${usr}/${CPACK_COLLET_DOC_DIR})
file(RENAME ${doc}/LICENSE ${doc}/copyright)
file(WRITE ${doc}/changelog "\
${CPACK_PACKAGE_NAME} (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium

  * Release ${CPACK_PACKAGE_VERSION}.

 -- ${CPACK_PACKAGE_CONTACT}  ${CPACK_COLLET_RELEASE_DATE}
")
foreach(file ${doc}/changelog ${usr}/${CPACK_COLLET_MAN_DIR}/man1/collet.1)
  execute_process(COMMAND gzip -9nf ${file} COMMAND_ERROR_IS_FATAL ANY)
endforeach()

execute_process(COMMAND ${CPACK_COLLET_STRIP} --remove-section=.comment --remove-section=.note
                        ${usr}/bin/collet COMMAND_ERROR_IS_FATAL ANY)
file(GLOB archives ${usr}/${CPACK_COLLET_LIB_DIR}/*.a)
foreach(archive ${archives})
  execute_process(COMMAND ${CPACK_COLLET_STRIP} --strip-debug --remove-section=.comment
                          --remove-section=.note --enable-deterministic-archives ${archive}
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
