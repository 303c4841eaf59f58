# Every workflow preset has the name of the configure preset it starts
# with, so that a tree's name is also the one command that builds and tests
# it: `cmake --workflow --preset NAME` makes build/NAME.
#
# Run by ctest as `cmake -DPRESETS=CMakePresets.json -P presets_test.cmake`.

file(READ ${PRESETS} presets)
string(JSON count LENGTH "${presets}" workflowPresets)
math(EXPR last "${count} - 1")
set(misnamed "")
foreach(index RANGE ${last})
  string(JSON name GET "${presets}" workflowPresets ${index} name)
  string(JSON configure GET "${presets}" workflowPresets ${index} steps 0 name)
  if(NOT name STREQUAL configure)
    string(APPEND misnamed "\n  workflow ${name} configures ${configure}")
  endif()
endforeach()
if(NOT misnamed STREQUAL "")
  message(FATAL_ERROR "workflow presets not named after their configure preset:${misnamed}")
endif()
