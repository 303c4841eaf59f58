# The project configured as `cmake -S . -B b` configures it, with CMake's
# default generator and no options, on a machine without the test suite's
# libraries: it says once that the tests are off and why, and `cmake
# --build b` builds the three programs. Asked for the tests (or the
# benchmarks) there, the configure fails and names the Debian package of
# each library missing, and of no other. Where the libraries are found, the
# plain configure makes the test tree and says nothing of them.
#
# The libraries are hidden from every search of CMake's by a root of the
# searches that holds nothing, and from the compiler by headers of their
# names that stop the compile, so that a program that included one would
# fail to build here as on a machine without it.
#
# Run by ctest as `cmake -DSOURCE_DIR=... -DWORK=... -DVERSION=... -P
# plain_configure_test.cmake`.

cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${WORK})
set(empty_root ${WORK}/empty-root)
set(stopping_headers ${WORK}/stopping-headers)
file(MAKE_DIRECTORY ${empty_root})
foreach(header gtest/gtest.h gmock/gmock.h nlohmann/json.hpp nlohmann/json_fwd.hpp benchmark/benchmark.h)
  file(WRITE ${stopping_headers}/${header} "#error \"${header} is not installed on this machine\"\n")
endforeach()
set(hidden
  -DCMAKE_FIND_ROOT_PATH=${empty_root}
  -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=ONLY
  -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY
  -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY
  "-DCMAKE_CXX_FLAGS=-isystem ${stopping_headers}")

# Configures the project into WORK/`tree` with the arguments that follow;
# sets status_var to the status and output_var to what it printed, both
# streams.
function(configure tree status_var output_var)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK}/${tree} ${ARGN}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE error)
  set(${status_var} ${status} PARENT_SCOPE)
  set(${output_var} "${output}${error}" PARENT_SCOPE)
endfunction()

# The lines of `output` that tell that the tests are off.
function(lines_of_tests_off output lines_var)
  string(REGEX MATCHALL "[^\n]*tests are off[^\n]*" lines "${output}")
  set(${lines_var} "${lines}" PARENT_SCOPE)
endfunction()

# Without the libraries: the one line, and the programs built.
configure(plain status output ${hidden})
if(NOT status EQUAL 0)
  message(FATAL_ERROR "a plain configure without the test libraries failed (${status}):\n${output}")
endif()
lines_of_tests_off("${output}" said)
set(expected "-- The tests are off: not found: GoogleTest (Debian package libgtest-dev), \
nlohmann-json 3.11 or later (Debian package nlohmann-json3-dev), \
Google Benchmark (Debian package libbenchmark-dev). \
The programs do not need them; -DZOLVANE_TESTS=ON makes this an error.")
if(NOT said STREQUAL expected)
  message(FATAL_ERROR "a plain configure without the test libraries said, of the tests:\n"
    "  \"${said}\"\nexpected, once:\n  \"${expected}\"\nall it printed:\n${output}")
endif()
if(EXISTS ${WORK}/plain/tests)
  message(FATAL_ERROR "a plain configure without the test libraries made the test tree")
endif()
set(build ${CMAKE_COMMAND} --build ${WORK}/plain)
if(NOT DEFINED ENV{CMAKE_BUILD_PARALLEL_LEVEL})
  list(APPEND build --parallel 4)
endif()
execute_process(COMMAND ${build} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE error)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --build of the plain configure failed (${status}):\n${output}${error}")
endif()
foreach(program zolvane-images zolvane-verify zolvane-patch)
  execute_process(COMMAND ${WORK}/plain/${program} --version
    RESULT_VARIABLE status OUTPUT_VARIABLE version ERROR_VARIABLE error)
  # The companions' first line names the package too, as GNU's do.
  set(first "${program} (zolvane-images) ${VERSION}\n")
  if(program STREQUAL "zolvane-images")
    set(first "${program} ${VERSION}\n")
  endif()
  string(FIND "${version}" "${first}" at)
  if(NOT status EQUAL 0 OR NOT at EQUAL 0)
    message(FATAL_ERROR "${program} of the plain build: ${program} --version ended with ${status} "
      "and printed \"${version}${error}\"")
  endif()
endforeach()

# Asked for, each missing library is named by its package, and only those
# missing. For each case, its arguments, the packages its error names, and
# those it must not name.
set(tests_on_arguments -DZOLVANE_TESTS=ON ${hidden})
set(tests_on_named libgtest-dev nlohmann-json3-dev libbenchmark-dev)
set(tests_on_unnamed)
set(no_json_arguments -DZOLVANE_TESTS=ON -DCMAKE_DISABLE_FIND_PACKAGE_nlohmann_json=ON)
set(no_json_named nlohmann-json3-dev)
set(no_json_unnamed libgtest-dev libbenchmark-dev)
set(bench_on_arguments -DZOLVANE_TESTS=OFF -DZOLVANE_BENCH=ON ${hidden})
set(bench_on_named libbenchmark-dev)
set(bench_on_unnamed libgtest-dev nlohmann-json3-dev)
foreach(case tests_on no_json bench_on)
  configure(${case} status output ${${case}_arguments})
  if(status EQUAL 0)
    message(FATAL_ERROR "configured with ${${case}_arguments}, although a library is missing:\n${output}")
  endif()
  # CMake breaks the lines of an error.
  string(REGEX REPLACE "[ \n]+" " " words "${output}")
  foreach(package IN LISTS ${case}_named ${case}_unnamed)
    string(FIND "${words}" "(Debian package ${package})" at)
    if(package IN_LIST ${case}_named AND at EQUAL -1)
      message(FATAL_ERROR "configured with ${${case}_arguments}, the error names no ${package}:\n${output}")
    elseif(package IN_LIST ${case}_unnamed AND NOT at EQUAL -1)
      message(FATAL_ERROR "configured with ${${case}_arguments}, the error names ${package}, "
        "which is installed:\n${output}")
    endif()
  endforeach()
endforeach()

# With the libraries found, the plain configure makes the test tree, silently.
configure(found status output)
lines_of_tests_off("${output}" said)
if(NOT status EQUAL 0 OR NOT said STREQUAL "" OR NOT EXISTS ${WORK}/found/tests/CTestTestfile.cmake)
  message(FATAL_ERROR "a plain configure with the test libraries installed made no test tree "
    "or said the tests are off (${status}):\n${output}")
endif()
