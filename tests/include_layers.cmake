# Every include of the programs' sources points down: a room of src/
# includes itself and the rooms below it, nothing else. The tool's rooms
# never include the checks or the verifier, nor the words that only the
# companions share; the checks never include the tool's room, nor the
# records room the checks or the verifier. The platform room, io, at the
# bottom, is the only one that asks which system or compiler it is built
# for (_WIN32, __MINGW32__, _MSC_VER, __linux__, __APPLE__, __unix__); the
# rooms above it, and the sample generator in EXAMPLES_DIR, call its plain
# functions and use its macros.
#
#   cmake -DSOURCE_DIR=<the src directory> [-DEXAMPLES_DIR=<examples>] -P include_layers.cmake

cmake_minimum_required(VERSION 3.25)

set(below_layout layout)
set(below_about about)
set(below_io io layout)
set(below_convert convert layout io)
set(below_media media layout io)
set(below_words words media layout io)
set(below_screen screen media layout io)
set(below_pipeline pipeline convert media layout io)
set(below_images images about pipeline convert media layout io)
set(below_command_line command_line about words media layout io)
set(below_checks checks words screen pipeline convert media layout io)
set(below_verify verify checks command_line words screen pipeline convert media layout io)
set(below_records records words screen pipeline convert media layout io)
set(below_patch patch records command_line words screen pipeline convert media layout io)

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.hpp)
if(NOT sources)
  message(FATAL_ERROR "no sources in ${SOURCE_DIR}")
endif()
set(platform_room io)
set(platform_macros "_WIN32|__MINGW32__|_MSC_VER|__linux__|__APPLE__|__unix__")
set(failures "")
foreach(source IN LISTS sources)
  string(REGEX MATCH "^[^/]+" room "${source}")
  if(NOT DEFINED below_${room})
    string(APPEND failures "\n  ${source}: room ${room} has no place among the layers")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${source} platform_lines REGEX "${platform_macros}")
  if(platform_lines AND NOT room STREQUAL platform_room)
    string(APPEND failures "\n  ${source}: asks for the platform outside ${platform_room}")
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
if(DEFINED EXAMPLES_DIR)
  file(GLOB examples RELATIVE ${EXAMPLES_DIR} ${EXAMPLES_DIR}/*.cpp)
  foreach(example IN LISTS examples)
    file(STRINGS ${EXAMPLES_DIR}/${example} platform_lines REGEX "${platform_macros}")
    if(platform_lines)
      string(APPEND failures "\n  examples/${example}: asks for the platform outside ${platform_room}")
    endif()
  endforeach()
endif()
if(failures)
  message(FATAL_ERROR "includes that do not point down, or the platform asked outside its room:${failures}")
endif()
list(LENGTH sources count)
message(STATUS "${count} sources, every include pointing down")
