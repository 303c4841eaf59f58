# What the test scripts share: checks that stop the script with a message,
# and runs of the project's programs, in the order of ZOLVANE_PROGRAMS, on
# a copy of the sample inputs, whose outputs must match the digests of the
# Linux build in tests/golden/samples.sha256 (which no test writes).
#
# Included by a script run as `cmake -D... -P`, which sets EXAMPLES (the
# directory of the sample inputs), INPUTS (their names) and GOLDEN (the
# digest files, whose lines are taken together). Lists given with -D (these
# and PROGRAMS, BUILT_PROGRAMS and
# EMULATOR) are joined with commas, as a list would fall apart on the
# command line.

cmake_minimum_required(VERSION 3.25)

foreach(list INPUTS GOLDEN PROGRAMS BUILT_PROGRAMS EMULATOR)
  string(REPLACE "," ";" ${list} "${${list}}")
endforeach()

function(expect_equal what actual expected)
  if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "${what}:\n  is       \"${actual}\"\n  expected \"${expected}\"")
  endif()
endfunction()

# Runs a command that must succeed; its standard output goes to output_var.
function(run_checked output_var)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE error)
  if(NOT status EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command}\nfailed (${status}): ${output}${error}")
  endif()
  set(${output_var} "${output}" PARENT_SCOPE)
endfunction()

# The names of the files in `dir`, sorted.
function(files_in dir output_var)
  file(GLOB names RELATIVE ${dir} ${dir}/*)
  list(SORT names)
  set(${output_var} "${names}" PARENT_SCOPE)
endfunction()

# Unpacks `archive`, which CPack has just made in WORK/package, into
# WORK/unpacked, where it must hold one directory named `top`, and sets
# `tree_var` to that directory. `what` names the archive in the failures.
function(unpack_package archive top what tree_var)
  if(NOT EXISTS ${archive})
    file(GLOB made ${WORK}/package/*)
    message(FATAL_ERROR "no ${archive}; cpack made: ${made}")
  endif()
  file(MAKE_DIRECTORY ${WORK}/unpacked)
  run_checked(_ ${CMAKE_COMMAND} -E tar xf ${archive} WORKING_DIRECTORY ${WORK}/unpacked)
  files_in(${WORK}/unpacked found)
  expect_equal("the ${what}'s top directory" "${found}" "${top}")
  set(${tree_var} ${WORK}/unpacked/${top} PARENT_SCOPE)
endfunction()

# Makes `dir` afresh with copies of the sample inputs and runs each of the
# programs (their paths, in order, each behind the emulator if one is
# given) there with no arguments; each must end with status 0. Their
# standard output, one after another, goes to printed_var.
function(run_on_samples dir emulator programs printed_var)
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
  foreach(input ${INPUTS})
    file(COPY ${EXAMPLES}/${input} DESTINATION ${dir})
  endforeach()
  set(printed "")
  foreach(program ${programs})
    run_checked(out ${emulator} ${program} WORKING_DIRECTORY ${dir})
    string(APPEND printed "${out}")
  endforeach()
  set(${printed_var} "${printed}" PARENT_SCOPE)
endfunction()

# `dir` holds the sample inputs, unchanged, and the outputs of the golden
# file, each with its digest there, and nothing else. A digest that differs
# is printed as the line of the golden file that the output now makes.
function(check_sample_outputs dir)
  set(lines "")
  foreach(golden ${GOLDEN})
    file(STRINGS ${golden} golden_lines)
    list(APPEND lines ${golden_lines})
  endforeach()
  set(expected_names ${INPUTS})
  set(differences "")
  foreach(line ${lines})
    if(NOT line MATCHES "^([0-9a-f]+)  (.+)$")
      message(FATAL_ERROR "${GOLDEN}: not a digest and a name: \"${line}\"")
    endif()
    set(digest ${CMAKE_MATCH_1})
    set(name ${CMAKE_MATCH_2})
    list(APPEND expected_names ${name})
    if(EXISTS ${dir}/${name})
      file(SHA256 ${dir}/${name} actual)
      if(NOT actual STREQUAL digest)
        string(APPEND differences "\n  ${actual}  ${name}")
      endif()
    endif()
  endforeach()
  list(SORT expected_names)
  files_in(${dir} names)
  expect_equal("the files in ${dir}" "${names}" "${expected_names}")
  foreach(input ${INPUTS})
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${dir}/${input} ${EXAMPLES}/${input}
      RESULT_VARIABLE differ)
    if(NOT differ EQUAL 0)
      message(FATAL_ERROR "the run changed its input ${input} in ${dir}")
    endif()
  endforeach()
  if(NOT differences STREQUAL "")
    message(FATAL_ERROR "outputs in ${dir} differ from ${GOLDEN}. If they are meant to change, "
      "the file's lines for them become:${differences}")
  endif()
endfunction()
