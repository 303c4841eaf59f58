# The guide's walk-through of a fourth image format (doc/CONTRIBUTING.md,
# from "**A fourth image format**" to the next section) is the list of the
# files of the test container, the format that ZOLVANE_TEST_FORMAT builds:
# every file it names in backticks exists, and names the format (its option,
# its files' stem test_format, or its ending .zti), and every file of the
# tree that names the format is one it names. A token is taken for a file
# where it is a path: a name with a slash, or a file name of one of the
# tree's endings.
#
#   cmake -DSOURCE_DIR=<the source tree> -P guide_files.cmake

cmake_minimum_required(VERSION 3.25)

set(guide ${SOURCE_DIR}/doc/CONTRIBUTING.md)
file(READ ${guide} text)
string(FIND "${text}" "**A fourth image format**" start)
if(start EQUAL -1)
  message(FATAL_ERROR "${guide} has no walk-through of a fourth image format")
endif()
string(SUBSTRING "${text}" ${start} -1 text)
string(FIND "${text}" "\n## " end)
string(SUBSTRING "${text}" 0 ${end} text)

string(REGEX MATCHALL "`[^`]+`" tokens "${text}")
set(files "")
foreach(token IN LISTS tokens)
  string(REGEX REPLACE "^`(.*)`$" "\\1" token "${token}")
  if(token MATCHES "^[A-Za-z0-9_.-]+(/[A-Za-z0-9_.-]+)+$"
     OR token MATCHES "^[A-Za-z0-9_-]+[.](txt|json|cmake|md|hpp|cpp|sha256|in)$")
    list(APPEND files ${token})
  endif()
endforeach()
list(REMOVE_DUPLICATES files)
if(NOT files)
  message(FATAL_ERROR "${guide}'s walk-through of a fourth image format names no file")
endif()

set(marker "ZOLVANE_TEST_FORMAT|test_format|[.]zti")
set(failures "")
foreach(name IN LISTS files)
  set(path ${SOURCE_DIR}/${name})
  if(NOT EXISTS ${path} OR IS_DIRECTORY ${path})
    string(APPEND failures "\n  ${name}: no such file")
    continue()
  endif()
  file(READ ${path} content)
  if(NOT content MATCHES "${marker}")
    string(APPEND failures "\n  ${name}: does not name the test format")
  endif()
endforeach()

# The project's own files, but the build trees and git's.
file(GLOB_RECURSE tree RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
list(FILTER tree EXCLUDE REGEX "^(build|[.]git)/")
foreach(name IN LISTS tree)
  file(READ ${SOURCE_DIR}/${name} content)
  if(content MATCHES "${marker}" AND NOT name IN_LIST files)
    string(APPEND failures "\n  ${name}: names the test format, but the guide does not name it")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "${guide}'s walk-through of a fourth image format is not the test "
    "format's list of files:${failures}")
endif()
list(LENGTH files count)
message(STATUS "${count} files of the walk-through, each naming the test format")
