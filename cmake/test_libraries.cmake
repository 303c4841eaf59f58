# The libraries of the test suite and of the benchmarks, looked for once,
# here, so that the trees below take what is found. The programs need none
# of them: the C++ standard library is all they use.
#
# ZOLVANE_TESTS is AUTO, ON or OFF. AUTO, the default, builds the suite
# where everything it needs is found, and otherwise says once what is
# missing and leaves the suite out, so that a plain configure builds the
# programs on any machine. Either way what is installed is the same. ON
# asks for the suite: then a missing library is an error that names the
# Debian package holding it. ZOLVANE_BENCH=ON likewise asks for the
# benchmarks.

# A cross build has no GoogleTest for its target installed: it builds one
# from the sources that Debian's googletest package ships.
set(ZOLVANE_GTEST_SOURCE_DIR "" CACHE PATH "Build GoogleTest from these sources instead of finding it")

# Looks for what `part` (tests or bench) needs and sets missing_var to the
# list of what is not found, each as "NAME (Debian package PACKAGE)"; empty
# when all is there. What is found is imported into this directory, and so
# into the whole tree.
function(zolvane_find_libraries_of part missing_var)
  set(missing)
  if(part STREQUAL "tests")
    if(ZOLVANE_GTEST_SOURCE_DIR)
      if(NOT EXISTS ${ZOLVANE_GTEST_SOURCE_DIR}/CMakeLists.txt)
        list(APPEND missing "GoogleTest's sources in ${ZOLVANE_GTEST_SOURCE_DIR} (Debian package googletest)")
      endif()
    else()
      find_package(GTest QUIET)
      if(NOT GTest_FOUND)
        list(APPEND missing "GoogleTest (Debian package libgtest-dev)")
      endif()
    endif()
    # nlohmann/json reads the verifier's JSON. It is headers only, so a
    # cross build takes the host's (tests/CMakeLists.txt).
    if(CMAKE_CROSSCOMPILING)
      find_path(ZOLVANE_NLOHMANN_JSON_ROOT nlohmann/json.hpp PATHS /usr/include
        NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
      set(json_found ${ZOLVANE_NLOHMANN_JSON_ROOT})
    else()
      find_package(nlohmann_json 3.11 QUIET)
      set(json_found ${nlohmann_json_FOUND})
    endif()
    if(NOT json_found)
      list(APPEND missing "nlohmann-json 3.11 or later (Debian package nlohmann-json3-dev)")
    endif()
  endif()
  # A native test tree compiles the benchmarks too (CMakeLists.txt).
  if(part STREQUAL "bench" OR NOT CMAKE_CROSSCOMPILING)
    find_package(benchmark QUIET)
    if(NOT benchmark_FOUND)
      list(APPEND missing "Google Benchmark (Debian package libbenchmark-dev)")
    endif()
  endif()
  set(${missing_var} "${missing}" PARENT_SCOPE)
endfunction()

# Sets built_var to ON where `part` (tests or bench, named `what` in the
# messages) is built, as `option`, the name of its option, asks, and OFF
# where not.
function(zolvane_build_part option part what built_var)
  string(TOUPPER "${${option}}" wanted)
  if(NOT wanted MATCHES "^(AUTO|ON|OFF|YES|NO|TRUE|FALSE|Y|N|1|0)$")
    message(FATAL_ERROR "${option} is AUTO, ON or OFF, not \"${${option}}\"")
  endif()
  set(built OFF)
  if(NOT wanted MATCHES "^(OFF|NO|FALSE|N|0)$")
    zolvane_find_libraries_of(${part} missing)
    list(JOIN missing ", " missing_words)
    if(missing STREQUAL "")
      set(built ON)
    elseif(wanted STREQUAL "AUTO")
      message(STATUS "The ${what} are off: not found: ${missing_words}. "
        "The programs do not need them; -D${option}=ON makes this an error.")
    else()
      message(FATAL_ERROR "${option} is ON, but the ${what} need what is not found: ${missing_words}. "
        "Install what is missing, or configure with -D${option}=OFF.")
    endif()
  endif()
  set(${built_var} ${built} PARENT_SCOPE)
endfunction()
