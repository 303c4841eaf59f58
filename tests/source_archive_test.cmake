# Makes the source archive with CPack, unpacks it into a directory of its
# own, and runs the README's first set-up command in the unpacked tree: it
# builds the tool and runs it on the samples, whose outputs must have the
# digests of tests/golden/samples.sha256. The archive holds the licence and
# no build tree or version control; made in a git checkout, exactly the
# files of the commit checked out, as committed, with the modes git keeps.
# CPack warns of nothing. Then a tree
# configured inside the unpacked one, as `cmake -B b` makes it, which is no
# checkout, makes the same archive again, byte for byte, with the time of
# the commit that git archive wrote into cmake/commit_time: its own files
# and the samples' build tree are left out.
#
# Run by ctest as `cmake -D... -P source_archive_test.cmake` with CPACK,
# CPACK_SOURCE_CONFIG, PACKAGE_FILE_NAME, SOURCE_DIR, GIT (empty where
# there is none), WORK, RELEASE_DATE, RELEASE_TIME, and what samples.cmake
# takes.

include(${CMAKE_CURRENT_LIST_DIR}/samples.cmake)

# Fails unless every entry of `archive` has the time `time` (UTC, as
# "YYYY-MM-DD HH:MM:SS").
function(expect_entry_times archive time)
  run_checked(listing ${CMAKE_COMMAND} -E env TZ=UTC tar -tvzf ${archive} --full-time)
  string(REGEX REPLACE "[^\n]* [0-9]+ ${time} [^\n]*\n" "" others "${listing}")
  if(NOT others STREQUAL "")
    message(FATAL_ERROR "entries of ${archive} not of ${time}:\n${others}")
  endif()
endfunction()

# Makes the source archive with the CPack config `config` into `dir`; fails
# on any warning of CPack's.
function(make_source_archive config dir)
  execute_process(COMMAND ${CPACK} --config ${config} -B ${dir}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE error)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cpack --config ${config} failed (${status}): ${output}${error}")
  endif()
  if("${output}${error}" MATCHES "[Ww]arning")
    message(FATAL_ERROR "cpack --config ${config} warned: ${output}${error}")
  endif()
endfunction()

# The files (not the directories) that the archive `archive` holds, each
# without the top directory, sorted.
function(archive_files archive output_var)
  run_checked(listing ${CMAKE_COMMAND} -E tar tf ${archive})
  string(REPLACE "\n" ";" listing "${listing}")
  set(files)
  foreach(path IN LISTS listing)
    if(path MATCHES "^[^/]+/(.*[^/])$")
      list(APPEND files ${CMAKE_MATCH_1})
    endif()
  endforeach()
  list(SORT files)
  set(${output_var} "${files}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK})
make_source_archive(${CPACK_SOURCE_CONFIG} ${WORK}/package)
set(archive ${WORK}/package/${PACKAGE_FILE_NAME}.tar.gz)
archive_files(${archive} archived)
if(GIT)
  execute_process(COMMAND ${GIT} -c core.quotePath=false ls-tree -r --name-only HEAD
    WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE status OUTPUT_VARIABLE committed ERROR_QUIET)
  if(status EQUAL 0)
    string(REPLACE "\n" ";" committed "${committed}")
    list(FILTER committed EXCLUDE REGEX "^$")
    list(SORT committed)
    expect_equal("the source archive's files" "${archived}" "${committed}")
    run_checked(commit_time ${CMAKE_COMMAND} -E env TZ=UTC
      ${GIT} log -1 --format=%cd --date=format-local:%Y-%m-%d\ %H:%M:%S HEAD WORKING_DIRECTORY ${SOURCE_DIR})
    string(STRIP "${commit_time}" commit_time)
    expect_entry_times(${archive} "${commit_time}")
  endif()
endif()
unpack_package(${archive} ${PACKAGE_FILE_NAME} archive tree)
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

# A clone with a file it does not track, an edit it has not committed, a
# committed file removed and a build tree of its own, as `cmake -B b` makes
# it: the archive made there holds the files of its commit alone, as
# committed; its programs keep their mode, every other file is 0644.
if(GIT)
  run_checked(_ ${GIT} clone --quiet ${SOURCE_DIR} ${WORK}/clone)
  file(WRITE ${WORK}/clone/untracked.txt "not in the archive\n")
  file(APPEND ${WORK}/clone/README.md "not committed\n")
  file(REMOVE ${WORK}/clone/fuzz/corpus/valid)
  run_checked(_ ${CMAKE_COMMAND} -S ${WORK}/clone -B ${WORK}/clone/b)
  make_source_archive(${WORK}/clone/b/CPackSourceConfig.cmake ${WORK}/from-clone)
  archive_files(${WORK}/from-clone/${PACKAGE_FILE_NAME}.tar.gz archived_from_clone)
  run_checked(tracked ${GIT} -c core.quotePath=false ls-files WORKING_DIRECTORY ${WORK}/clone)
  string(REPLACE "\n" ";" tracked "${tracked}")
  list(FILTER tracked EXCLUDE REGEX "^$")
  list(SORT tracked)
  expect_equal("the files of the archive made in a clone" "${archived_from_clone}" "${tracked}")
  run_checked(committed_readme ${GIT} show HEAD:README.md WORKING_DIRECTORY ${WORK}/clone)
  file(MAKE_DIRECTORY ${WORK}/from-clone/unpacked)
  run_checked(_ ${CMAKE_COMMAND} -E tar xf ${WORK}/from-clone/${PACKAGE_FILE_NAME}.tar.gz
    ${PACKAGE_FILE_NAME}/README.md WORKING_DIRECTORY ${WORK}/from-clone/unpacked)
  file(READ ${WORK}/from-clone/unpacked/${PACKAGE_FILE_NAME}/README.md archived_readme)
  if(NOT archived_readme STREQUAL committed_readme)
    message(FATAL_ERROR "the archive made in the clone holds README.md as edited, not as committed")
  endif()
  run_checked(listing ${CMAKE_COMMAND} -E env TZ=UTC tar -tvzf ${WORK}/from-clone/${PACKAGE_FILE_NAME}.tar.gz)
  foreach(entry "-rwxr-xr-x [^\n]* ${PACKAGE_FILE_NAME}/tests/run_all.sh\n"
      "-rw-r--r-- [^\n]* ${PACKAGE_FILE_NAME}/README.md\n" "drwxr-xr-x [^\n]* ${PACKAGE_FILE_NAME}/tests/\n")
    if(NOT listing MATCHES "${entry}")
      message(FATAL_ERROR "the archive made in the clone holds no ${entry}:\n${listing}")
    endif()
  endforeach()
endif()

run_checked(_ ${CMAKE_COMMAND} -S ${tree} -B ${tree}/b)
make_source_archive(${tree}/b/CPackSourceConfig.cmake ${WORK}/again)
set(again ${WORK}/again/${PACKAGE_FILE_NAME}.tar.gz)
archive_files(${again} archived_again)
expect_equal("the files of the archive made in the unpacked tree" "${archived_again}" "${archived}")
if(committed)
  # Outside a checkout, the time of the commit that the archive holds in
  # cmake/commit_time, as git archive wrote it: the same archive again.
  run_checked(epoch ${GIT} log -1 --format=%ct HEAD WORKING_DIRECTORY ${SOURCE_DIR})
  file(READ ${tree}/cmake/commit_time held)
  expect_equal("the source archive's cmake/commit_time" "${held}" "${epoch}")
  expect_entry_times(${again} "${commit_time}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${again} ${archive} RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    message(FATAL_ERROR "the archive made in the unpacked tree is not the bytes of the one made in the checkout")
  endif()
else()
  # Made in a tree that is neither, the release time.
  string(REGEX MATCH "[0-9][0-9]:[0-9][0-9]:[0-9][0-9]" clock "${RELEASE_TIME}")
  expect_entry_times(${again} "${RELEASE_DATE} ${clock}")
endif()
