# Makes the source archive with CPack, unpacks it into a directory of its
# own, and runs the README's first set-up command in the unpacked tree: it
# builds the tool and runs it on the samples, whose outputs must have the
# digests of tests/golden/samples.sha256. The archive holds the licence and
# no build tree or version control.
#
# Run by ctest as `cmake -D... -P source_archive_test.cmake` with CPACK,
# CPACK_SOURCE_CONFIG, PACKAGE_FILE_NAME, WORK, and what samples.cmake
# takes.

include(${CMAKE_CURRENT_LIST_DIR}/samples.cmake)

file(REMOVE_RECURSE ${WORK})
run_checked(_ ${CPACK} --config ${CPACK_SOURCE_CONFIG} -B ${WORK}/package)
unpack_package(${WORK}/package/${PACKAGE_FILE_NAME}.tar.gz ${PACKAGE_FILE_NAME} archive tree)
foreach(path LICENSE README.md CMakeLists.txt CMakePresets.json)
  if(NOT EXISTS ${tree}/${path})
    message(FATAL_ERROR "the source archive holds no ${path}")
  endif()
endforeach()
foreach(path build .git)
  if(EXISTS ${tree}/${path})
    message(FATAL_ERROR "the source archive holds ${path}")
  endif()
endforeach()

run_checked(out ${CMAKE_COMMAND} --workflow --preset sample WORKING_DIRECTORY ${tree})
check_sample_outputs(${tree}/build/sample/sample)
