# Each room of src/ is a library of its own, and a room's headers are found
# only by the targets that link it: the include directory of a room holds
# that room alone (a link in the build tree, ROOM_ROOT/ROOM -> src/ROOM), so
# that `#include "room/file.hpp"` reads as it does in the sources and an
# include of a room that a target does not link fails to compile. Where the
# file system makes no links, every room is found under src/ as a whole and
# only the include test (tests/include_layers.cmake) tells the rooms apart.

# zolvane_room(TARGET ROOM): TARGET's sources are src/ROOM's, and its
# headers are found by TARGET and the targets that link it.
function(zolvane_room target room)
  set(root ${CMAKE_BINARY_DIR}/rooms/${room})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${room} ${root}/${room} RESULT failed SYMBOLIC)
  if(failed)
    message(STATUS "No link for the room ${room} (${failed}): its headers are found under src/")
    set(root ${PROJECT_SOURCE_DIR}/src)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
    target_link_libraries(${target} PRIVATE zolvane_warnings)
  endif()
  set_property(GLOBAL APPEND PROPERTY ZOLVANE_ROOM_TARGETS ${target})
endfunction()

# The room libraries that `target` links, itself included when it is one,
# and those they link in turn: a static library's PRIVATE links are linked
# into the program too.
function(zolvane_linked_rooms target out)
  get_property(rooms GLOBAL PROPERTY ZOLVANE_ROOM_TARGETS)
  set(seen)
  set(pending ${target})
  while(pending)
    list(POP_FRONT pending current)
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(type ${current} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${current} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(links ${current} LINK_LIBRARIES)
    endif()
    if(links)
      string(REGEX REPLACE "\\$<LINK_ONLY:([^>]+)>" "\\1" links "${links}")
      list(APPEND pending ${links})
    endif()
  endwhile()
  set(linked)
  foreach(current IN LISTS seen)
    if(current IN_LIST rooms)
      list(APPEND linked ${current})
    endif()
  endforeach()
  list(SORT linked)
  set(${out} ${linked} PARENT_SCOPE)
endfunction()

# Writes to `file`, for the link test (tests/room_links.cmake), the rooms
# that each of the programs links, as `set(links_PROGRAM ...)`.
function(zolvane_write_room_links file)
  set(text "# The room libraries each program links, as configured.\n")
  foreach(program IN LISTS ARGN)
    zolvane_linked_rooms(${program} linked)
    string(APPEND text "set(links_${program} ${linked})\n")
  endforeach()
  file(WRITE ${file} "${text}")
endfunction()
