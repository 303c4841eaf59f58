# Counts the instructions of a whole run of the tool and of its I/O floor
# under valgrind's callgrind, each in a fresh directory holding copies of
# the same inputs, and prints both counts and their ratio. Instructions,
# unlike time, do not move with the machine's load, so one run of each is
# enough. Skips with a message when valgrind is missing.
#
#   cmake -DTOOL=<tool> -DFLOOR=<floor> -DINPUT_DIR=<directory of the inputs>
#         -DINPUTS=<their names, comma-separated> -DWORK_DIR=<scratch directory>
#         -P instruction_ratio.cmake

set(target_percent 200)  # the run at most 2 times its floor

string(REPLACE , ";" inputs "${INPUTS}")
list(TRANSFORM inputs PREPEND ${INPUT_DIR}/)

find_program(VALGRIND valgrind)
if(NOT VALGRIND)
  message(STATUS "valgrind not found: instruction ratio skipped")
  return()
endif()

# Runs `program` under callgrind in WORK_DIR/<name>, made afresh with copies
# of the inputs, and sets `result` to the instructions it executed.
function(count_instructions program name result)
  set(dir ${WORK_DIR}/${name})
  set(profile ${WORK_DIR}/${name}.callgrind)
  file(REMOVE_RECURSE ${dir})
  file(REMOVE ${profile})
  file(MAKE_DIRECTORY ${dir})
  file(COPY ${inputs} DESTINATION ${dir})
  execute_process(
    COMMAND ${VALGRIND} --tool=callgrind --callgrind-out-file=${profile} ${program}
    WORKING_DIRECTORY ${dir}
    RESULT_VARIABLE status
    OUTPUT_QUIET
    ERROR_VARIABLE log)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${program} failed under callgrind (${status}):\n${log}")
  endif()
  file(STRINGS ${profile} totals REGEX "^totals: [0-9]+")
  if(NOT totals MATCHES "^totals: ([0-9]+)")
    message(FATAL_ERROR "no instruction total in ${profile}")
  endif()
  set(${result} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

count_instructions(${TOOL} tool tool_count)
count_instructions(${FLOOR} floor floor_count)

# A floor that writes other files, or files of other sizes, measures
# another run.
file(GLOB tool_files RELATIVE ${WORK_DIR}/tool ${WORK_DIR}/tool/*)
file(GLOB floor_files RELATIVE ${WORK_DIR}/floor ${WORK_DIR}/floor/*)
if(NOT tool_files STREQUAL floor_files)
  message(FATAL_ERROR "the floor leaves ${floor_files}, the tool ${tool_files}")
endif()
foreach(name IN LISTS tool_files)
  file(SIZE ${WORK_DIR}/tool/${name} tool_size)
  file(SIZE ${WORK_DIR}/floor/${name} floor_size)
  if(NOT tool_size EQUAL floor_size)
    message(FATAL_ERROR "${name}: ${floor_size} bytes from the floor, ${tool_size} from the tool")
  endif()
endforeach()

# Two decimals in integer arithmetic, rounded.
math(EXPR percent "(${tool_count} * 100 + ${floor_count} / 2) / ${floor_count}")
math(EXPR whole "${percent} / 100")
math(EXPR hundredths "${percent} % 100")
if(hundredths LESS 10)
  set(hundredths 0${hundredths})
endif()
math(EXPR target_whole "${target_percent} / 100")
math(EXPR target_tenths "${target_percent} % 100 / 10")
if(percent LESS_EQUAL target_percent)
  set(verdict met)
else()
  set(verdict MISSED)
endif()

message("")
message("instructions of a whole run (callgrind, the same inputs)")
message("  tool:  ${tool_count}")
message("  floor: ${floor_count}")
message("  ratio: ${whole}.${hundredths}x, target ${target_whole}.${target_tenths}x ${verdict}")
