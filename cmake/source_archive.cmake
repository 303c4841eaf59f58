# The source archive's step of package_config.cmake; acts on it alone.
# Where the source tree is a git checkout of its own, the archive holds the
# files of the commit checked out, as git archive gives them, whatever build
# tree makes it and whatever the tree holds beside them: an edit not yet
# committed never reaches it. They are unpacked into a tree of their own,
# which CPack packs instead, with the modes git keeps (0644, or 0755 for a
# program) and its directories 0755. Elsewhere (a tree unpacked from the
# archive) CPack packs the source tree less what the ignore list of
# package.cmake leaves out.
if(NOT CPACK_INSTALLED_DIRECTORIES STREQUAL "${CPACK_ZOLVANE_SOURCE_DIR};/")
  return()
endif()
if(NOT ZOLVANE_CHECKOUT)
  return()
endif()
set(tree ${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/committed-files)
set(tar ${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/committed-files.tar)
file(REMOVE_RECURSE ${tree} ${tar})
file(MAKE_DIRECTORY ${tree})
execute_process(COMMAND ${CPACK_ZOLVANE_GIT} -c tar.umask=0022 archive --format=tar --output=${tar} HEAD
  WORKING_DIRECTORY ${CPACK_ZOLVANE_SOURCE_DIR}
  RESULT_VARIABLE status ERROR_VARIABLE error)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "git archive failed in ${CPACK_ZOLVANE_SOURCE_DIR}: ${error}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${tar}
  WORKING_DIRECTORY ${tree}
  RESULT_VARIABLE status ERROR_VARIABLE error)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the files of the commit could not be unpacked into ${tree}: ${error}")
endif()
file(REMOVE ${tar})
# The modes of the commit, not of the umask under which they were unpacked.
execute_process(COMMAND ${CPACK_ZOLVANE_GIT} -c core.quotePath=false ls-tree -r HEAD
  WORKING_DIRECTORY ${CPACK_ZOLVANE_SOURCE_DIR}
  RESULT_VARIABLE status OUTPUT_VARIABLE entries ERROR_VARIABLE error)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "git ls-tree failed in ${CPACK_ZOLVANE_SOURCE_DIR}: ${error}")
endif()
string(REPLACE "\n" ";" entries "${entries}")
foreach(entry IN LISTS entries)
  if(entry MATCHES "^100755 blob [0-9a-f]+\t(.+)$")
    file(CHMOD ${tree}/${CMAKE_MATCH_1} PERMISSIONS
      OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  elseif(entry MATCHES "^100644 blob [0-9a-f]+\t(.+)$")
    file(CHMOD ${tree}/${CMAKE_MATCH_1} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
endforeach()
file(GLOB_RECURSE directories LIST_DIRECTORIES true ${tree}/*)
foreach(path IN LISTS directories)
  if(IS_DIRECTORY ${path})
    file(CHMOD ${path} PERMISSIONS
      OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
set(CPACK_INSTALLED_DIRECTORIES "${tree};/")
set(CPACK_IGNORE_FILES "")
