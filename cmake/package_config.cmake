# Read by CPack before it makes each package (CPACK_PROJECT_CONFIG_FILE).
# Every package is the same bytes whoever makes it, wherever and whenever:
# its times are SOURCE_DATE_EPOCH, which is the time of the commit packed
# where the caller sets none (in a tree unpacked from the source archive,
# the commit's time that it holds; in any other tree that is no checkout,
# the release time of the version), and its times are written in UTC, which a zip would
# otherwise write in the packer's time zone. Then the source archive's own
# step (source_archive.cmake).

# A tree built with the test container holds a format that is no product's:
# none of its programs is packaged.
if(CPACK_ZOLVANE_TEST_FORMAT AND CPACK_GENERATOR MATCHES "^(DEB|ZIP)$")
  message(FATAL_ERROR "This tree is built with ZOLVANE_TEST_FORMAT, a format for the test suite "
    "alone: its programs are never packaged. Configure a tree without it to make the package.")
endif()

# The Debian package's Depends are dpkg-shlibdeps' findings, which it makes
# with `file`: without either CPack would stop halfway or make a package
# that depends on nothing. Each is asked for by its Debian package before
# anything is packed.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(missing)
  foreach(tool "dpkg-shlibdeps;dpkg-dev" "file;file")
    list(GET tool 0 program)
    list(GET tool 1 package)
    find_program(ZOLVANE_FOUND_${program} ${program} NO_CACHE NO_DEFAULT_PATH PATHS ENV PATH)
    if(NOT ZOLVANE_FOUND_${program})
      list(APPEND missing "${program} (Debian package ${package})")
      list(APPEND packages ${package})
    endif()
  endforeach()
  if(missing)
    list(JOIN missing " and " missing)
    list(JOIN packages " " packages)
    message(FATAL_ERROR "The Debian package needs ${missing}, not found on the PATH: "
      "install with `apt install ${packages}` and make the package again.")
  endif()
endif()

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
    # The source archive's cmake/commit_time, which git archive wrote, or
    # where the tree is neither, the release time of the version.
    set(commit_time "")
    if(EXISTS ${CPACK_ZOLVANE_SOURCE_DIR}/cmake/commit_time)
      file(STRINGS ${CPACK_ZOLVANE_SOURCE_DIR}/cmake/commit_time commit_time LIMIT_COUNT 1)
    endif()
    if(commit_time MATCHES "^[0-9]+$")
      set(epoch ${commit_time})
    else()
      set(epoch ${CPACK_ZOLVANE_RELEASE_EPOCH})
    endif()
  endif()
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
endif()
set(ENV{TZ} UTC)

include(${CMAKE_CURRENT_LIST_DIR}/source_archive.cmake)
