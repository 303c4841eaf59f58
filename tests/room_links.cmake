# No program links a room it does not use: the tool none of the companions'
# rooms, the companions nothing of the tool's room, and neither companion
# the other's own rooms. Reads the rooms each program links, as the build
# configured them (cmake/rooms.cmake writes LINKS).
#
#   cmake -DLINKS=<build>/room_links.cmake -P room_links.cmake

cmake_minimum_required(VERSION 3.25)

set(never_zolvane-images zolvane_checks zolvane_verify zolvane_words zolvane_screen zolvane_command_line
  zolvane_records zolvane_patch)
set(never_zolvane-verify zolvane_images zolvane_records zolvane_patch)
set(never_zolvane-patch zolvane_images zolvane_checks zolvane_verify)

include(${LINKS})
set(failures "")
foreach(program zolvane-images zolvane-verify zolvane-patch)
  if(NOT links_${program})
    string(APPEND failures "\n  ${program}: no rooms listed in ${LINKS}")
  endif()
  foreach(room IN LISTS never_${program})
    if(room IN_LIST links_${program})
      string(APPEND failures "\n  ${program} links ${room}")
    endif()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "programs that link a room they must not:${failures}")
endif()
message(STATUS "every program links its own rooms alone")
