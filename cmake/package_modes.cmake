# Fixed modes in the packages, whatever the umask of the one who makes them.
# Run by CPack for the Debian package and the zip twice: before it packs
# (CPACK_PRE_BUILD_SCRIPTS), on the tree it packs, where the directories it
# made itself have the umask's modes: every directory and program 0755,
# every other file 0644; and after (CPACK_POST_BUILD_SCRIPTS), on the
# package made, where the Debian package's outer archive gives its three
# members the modes of the files CPack wrote for them: 0644. Acts on no
# source archive, whose tree has the modes of the commit already.
if(NOT CPACK_GENERATOR MATCHES "^(DEB|ZIP)$")
  return()
endif()

set(directory_mode OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
if(NOT CPACK_PACKAGE_FILES)
  file(GLOB_RECURSE paths LIST_DIRECTORIES true ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*)
  foreach(path IN LISTS paths)
    if(IS_DIRECTORY ${path} OR path MATCHES "(/bin/[^/]+|[.]exe)$")
      file(CHMOD ${path} PERMISSIONS ${directory_mode})
    else()
      file(CHMOD ${path} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    endif()
  endforeach()
  return()
endif()

# The outer archive of a Debian package: "!<arch>\n", then for each member
# a header of 60 ASCII bytes (the mode, in octal, 8 bytes from byte 40; the
# size, in decimal, 10 bytes from byte 48) and its data, padded to an even
# length. The modes are written over in place.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
find_program(ZOLVANE_DD dd REQUIRED)
set(mode_file ${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/member-mode)
file(WRITE ${mode_file} "100644  ")
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "[.]deb$")
    continue()
  endif()
  file(SIZE ${package} size)
  set(offset 8)
  while(offset LESS size)
    file(READ ${package} header OFFSET ${offset} LIMIT 60)
    string(LENGTH "${header}" length)
    if(length EQUAL 60)
      string(SUBSTRING "${header}" 48 12 size_field)
    endif()
    if(NOT length EQUAL 60 OR NOT size_field MATCHES "^([0-9]+) *`\n$")
      message(FATAL_ERROR "${package} holds no member header at byte ${offset}")
    endif()
    set(member_size ${CMAKE_MATCH_1})
    math(EXPR mode_offset "${offset} + 40")
    execute_process(COMMAND ${ZOLVANE_DD} of=${package} bs=1 seek=${mode_offset} count=8 conv=notrunc status=none
      INPUT_FILE ${mode_file} RESULT_VARIABLE status ERROR_VARIABLE error)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "the mode of a member of ${package} could not be written: ${error}")
    endif()
    math(EXPR offset "${offset} + 60 + ${member_size} + ${member_size} % 2")
  endwhile()
endforeach()
file(REMOVE ${mode_file})
