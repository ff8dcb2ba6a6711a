# SPDX-License-Identifier: MIT
# Read by cpack before it packs: the time every file and member of the packages
# carries, unless the caller gives one in SOURCE_DATE_EPOCH. It is the time of the
# commit checked out, so that two builds of one commit give the same packages; in a
# release tarball, with no git history, the release date.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  return()
endif()
execute_process(COMMAND git -C ${CPACK_COLLET_SOURCE_DIR} log -1 --format=%ct
                OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE status ERROR_QUIET)
if(status EQUAL 0 AND commit_time MATCHES "^[0-9]+$")
  set(ENV{SOURCE_DATE_EPOCH} ${commit_time})
else()
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_COLLET_RELEASE_EPOCH})
endif()
