# Every build tree has a workflow preset of its configure preset's name,
# which starts by configuring it, so that a tree's name is also the one
# command that builds and tests it: `cmake --workflow --preset NAME` makes
# build/NAME. Other workflows (bench, package) reuse one of these trees.
#
# Run by ctest as `cmake -DPRESETS=CMakePresets.json -P presets_test.cmake`.

cmake_minimum_required(VERSION 3.25)

file(READ ${PRESETS} presets)
set(workflows "")
string(JSON count LENGTH "${presets}" workflowPresets)
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
  string(JSON name GET "${presets}" workflowPresets ${index} name)
  string(JSON configure GET "${presets}" workflowPresets ${index} steps 0 name)
  list(APPEND workflows "${name}>${configure}")
endforeach()
set(missing "")
string(JSON count LENGTH "${presets}" configurePresets)
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
  string(JSON name GET "${presets}" configurePresets ${index} name)
  string(JSON hidden ERROR_VARIABLE no_hidden GET "${presets}" configurePresets ${index} hidden)
  if(hidden STREQUAL "ON" OR hidden STREQUAL "true")
    continue()
  endif()
  if(NOT "${name}>${name}" IN_LIST workflows)
    string(APPEND missing "\n  configure preset ${name}")
  endif()
endforeach()
if(NOT missing STREQUAL "")
  message(FATAL_ERROR "build trees without a workflow of their name that configures them:${missing}")
endif()
