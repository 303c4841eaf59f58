# Read by CPack before it makes each package (CPACK_PROJECT_CONFIG_FILE).
# Every package is the same bytes whoever makes it, wherever and whenever:
# its times are SOURCE_DATE_EPOCH, which is the time of the commit packed
# where the caller sets none (in a tree that is no checkout, the release
# time of the version), and its times are written in UTC, which a zip would
# otherwise write in the packer's time zone. Then the source archive's own
# step (source_archive.cmake).

# Sets `output_var` to TRUE where the source tree is a git checkout of its
# own, not a tree inside another project's checkout, none of whose files
# that one tracks as this project's.
function(zolvane_own_checkout output_var)
  set(${output_var} FALSE PARENT_SCOPE)
  if(NOT CPACK_ZOLVANE_GIT)
    return()
  endif()
  execute_process(COMMAND ${CPACK_ZOLVANE_GIT} rev-parse --show-toplevel
    WORKING_DIRECTORY ${CPACK_ZOLVANE_SOURCE_DIR}
    RESULT_VARIABLE status OUTPUT_VARIABLE top ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0)
    return()
  endif()
  file(REAL_PATH "${top}" top)
  file(REAL_PATH "${CPACK_ZOLVANE_SOURCE_DIR}" source)
  if(top STREQUAL source)
    set(${output_var} TRUE PARENT_SCOPE)
  endif()
endfunction()

zolvane_own_checkout(ZOLVANE_CHECKOUT)
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  if(ZOLVANE_CHECKOUT)
    execute_process(COMMAND ${CPACK_ZOLVANE_GIT} log -1 --format=%ct HEAD
      WORKING_DIRECTORY ${CPACK_ZOLVANE_SOURCE_DIR}
      RESULT_VARIABLE status OUTPUT_VARIABLE epoch ERROR_VARIABLE error
      OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT status EQUAL 0 OR NOT epoch MATCHES "^[0-9]+$")
      message(FATAL_ERROR "no time of the last commit in ${CPACK_ZOLVANE_SOURCE_DIR}: ${error}")
    endif()
  else()
    set(epoch ${CPACK_ZOLVANE_RELEASE_EPOCH})
  endif()
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
endif()
set(ENV{TZ} UTC)

include(${CMAKE_CURRENT_LIST_DIR}/source_archive.cmake)
