# Read by CPack before it makes each package (CPACK_PROJECT_CONFIG_FILE);
# acts on the source archive alone. Where the source tree is a git
# checkout of its own, the archive holds the files the repository tracks,
# as they stand in the tree, and nothing else, whatever build tree makes
# it: they are copied into a tree of their own, which CPack packs instead.
# Elsewhere (a tree unpacked from the archive) CPack packs the source tree
# less what the ignore list of package.cmake leaves out.
if(NOT CPACK_INSTALLED_DIRECTORIES STREQUAL "${CPACK_ZOLVANE_SOURCE_DIR};/")
  return()
endif()
if(NOT CPACK_ZOLVANE_GIT)
  return()
endif()
set(source ${CPACK_ZOLVANE_SOURCE_DIR})
execute_process(COMMAND ${CPACK_ZOLVANE_GIT} rev-parse --show-toplevel
  WORKING_DIRECTORY ${source}
  RESULT_VARIABLE status OUTPUT_VARIABLE top ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT status EQUAL 0)
  return()
endif()
file(REAL_PATH "${top}" top)
file(REAL_PATH "${source}" real_source)
if(NOT top STREQUAL real_source)
  return()  # a tree inside another project's checkout: none of its files are tracked
endif()
execute_process(COMMAND ${CPACK_ZOLVANE_GIT} -c core.quotePath=false ls-files
  WORKING_DIRECTORY ${source}
  RESULT_VARIABLE status OUTPUT_VARIABLE tracked ERROR_VARIABLE error)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "git ls-files failed in ${source}: ${error}")
endif()
string(REPLACE "\n" ";" tracked "${tracked}")

set(tree ${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/tracked-files)
file(REMOVE_RECURSE ${tree})
foreach(path IN LISTS tracked)
  # A tracked file removed from the tree and not yet committed is not there.
  if(path STREQUAL "" OR NOT EXISTS ${source}/${path})
    continue()
  endif()
  get_filename_component(dir ${path} DIRECTORY)
  file(COPY ${source}/${path} DESTINATION ${tree}/${dir})
endforeach()
set(CPACK_INSTALLED_DIRECTORIES "${tree};/")
set(CPACK_IGNORE_FILES "")
