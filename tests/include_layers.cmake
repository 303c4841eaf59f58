# Every include of the programs' sources points down: a room of src/
# includes itself and the rooms below it, nothing else. The tool's rooms
# never include the checks or the verifier, nor the words that only the
# companions share; the checks never include the tool's driver, nor the
# patch room the checks or the verifier.
#
#   cmake -DSOURCE_DIR=<the src directory> -P include_layers.cmake

cmake_minimum_required(VERSION 3.25)

set(below_layout layout)
set(below_io io layout)
set(below_convert convert layout io)
set(below_media media layout io)
set(below_words words media layout io)
set(below_pipeline pipeline convert media layout io)
set(below_driver driver pipeline convert media layout io)
set(below_checks checks words pipeline convert media layout io)
set(below_verify verify checks words pipeline convert media layout io)
set(below_patch patch words pipeline convert media layout io)
set(below_patcher patcher patch words pipeline convert media layout io)

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.hpp)
if(NOT sources)
  message(FATAL_ERROR "no sources in ${SOURCE_DIR}")
endif()
set(failures "")
foreach(source IN LISTS sources)
  string(REGEX MATCH "^[^/]+" room "${source}")
  if(NOT DEFINED below_${room})
    string(APPEND failures "\n  ${source}: room ${room} has no place among the layers")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    if(NOT line MATCHES "\"([^/\"]+)/[^\"]+\"")
      string(APPEND failures "\n  ${source}: ${line} names no room")
      continue()
    endif()
    if(NOT CMAKE_MATCH_1 IN_LIST below_${room})
      string(APPEND failures "\n  ${source}: ${line} points into ${CMAKE_MATCH_1}, not down")
    endif()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "includes that do not point down:${failures}")
endif()
list(LENGTH sources count)
message(STATUS "${count} sources, every include pointing down")
