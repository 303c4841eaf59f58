# The Debian package without the tools that make its Depends: on a PATH
# that leads to every program of this machine's PATH but dpkg-shlibdeps,
# `file` or both, a configure of the project says which is missing and its
# Debian package, and CPack stops before it packs anything, naming the
# package to install, and makes no .deb.
#
# Run by ctest as `cmake -D... -P debian_tools_test.cmake` with CPACK,
# SOURCE_DIR, WORK and GENERATOR (the generator of this tree).

cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${WORK})
set(host_path "$ENV{PATH}")

# Makes `dir` a directory of links to each program of the PATH, under its
# name, the first of a name alone, but for those named in ARGN.
function(make_path dir)
  file(MAKE_DIRECTORY ${dir})
  string(REPLACE ":" ";" directories "${host_path}")
  set(taken ${ARGN})
  foreach(directory IN LISTS directories)
    if(directory STREQUAL "" OR NOT IS_DIRECTORY ${directory})
      continue()
    endif()
    # A name that a list cannot hold, such as "[", is no tool of these.
    file(GLOB programs RELATIVE ${directory} ${directory}/[A-Za-z0-9_]*)
    list(FILTER programs INCLUDE REGEX "^[A-Za-z0-9_.+-]+$")
    foreach(program IN LISTS programs)
      if(NOT program IN_LIST taken AND NOT IS_DIRECTORY ${directory}/${program})
        file(CREATE_LINK ${directory}/${program} ${dir}/${program} SYMBOLIC)
        list(APPEND taken ${program})
      endif()
    endforeach()
  endforeach()
endfunction()

make_path(${WORK}/path-without-both dpkg-shlibdeps file)
set(ENV{PATH} ${WORK}/path-without-both)
execute_process(COMMAND ${CMAKE_COMMAND} -G ${GENERATOR} -S ${SOURCE_DIR} -B ${WORK}/tree -DZOLVANE_TESTS=OFF
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE error)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the configure without dpkg-shlibdeps and file failed (${status}): ${output}${error}")
endif()
foreach(said "No dpkg-shlibdeps (Debian package dpkg-dev)" "No file (Debian package file)")
  string(FIND "${output}" "-- ${said}: the programs build, but the Debian package cannot be made" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "the configure without dpkg-shlibdeps and file says no \"${said}\":\n${output}")
  endif()
endforeach()

# Each case: the programs the PATH lacks, joined with commas; what CPack
# must say; the packages it must ask for.
foreach(case
    "dpkg-shlibdeps|dpkg-shlibdeps (Debian package dpkg-dev), not found|dpkg-dev"
    "file|file (Debian package file), not found|file"
    "dpkg-shlibdeps,file|dpkg-shlibdeps (Debian package dpkg-dev) and file (Debian package file), not found|dpkg-dev file")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 lacked)
  list(GET case 1 said)
  list(GET case 2 packages)
  string(REPLACE "," ";" lacked "${lacked}")
  string(MAKE_C_IDENTIFIER "${lacked}" name)
  set(ENV{PATH} "${host_path}")
  make_path(${WORK}/path-${name} ${lacked})
  set(ENV{PATH} ${WORK}/path-${name})
  execute_process(COMMAND ${CPACK} -G DEB --config ${WORK}/tree/CPackConfig.cmake -B ${WORK}/package-${name}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE error)
  if(status EQUAL 0)
    message(FATAL_ERROR "CPack made the Debian package without ${lacked}: ${output}${error}")
  endif()
  # CMake breaks the lines of its errors.
  string(REGEX REPLACE "[ \n]+" " " said_by_cpack "${output}${error}")
  string(FIND "${said_by_cpack}" "The Debian package needs ${said} on the PATH: install with `apt install ${packages}`" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "CPack without ${lacked} does not say \"${said}\" and `apt install ${packages}`:\n${output}${error}")
  endif()
  file(GLOB_RECURSE made ${WORK}/package-${name}/*.deb)
  if(made)
    message(FATAL_ERROR "CPack without ${lacked} made ${made}")
  endif()
endforeach()
