# Makes the Windows zip of this build with CPack, unpacks it into a
# directory of its own and checks it: every program, the sample inputs in
# sample\ as they are in examples/, and as Windows text files the README
# for those who unpacked the zip (doc/README-windows.txt.in), the licence
# and each program's man page as `man` shows it, and nothing else; and its
# programs, run under Wine on the zip's own samples, make the outputs whose
# digests the Linux build made, and print what the build's own programs
# print.
#
# Run by ctest as `cmake -D... -P windows_zip_test.cmake` with CPACK,
# CPACK_CONFIG, PACKAGE_FILE_NAME, WORK, VERSION, RELEASE_DATE, SOURCE_DIR,
# EMULATOR, PROGRAMS (the names) and BUILT_PROGRAMS (their paths in the
# build), and what samples.cmake takes.

include(${CMAKE_CURRENT_LIST_DIR}/samples.cmake)

file(REMOVE_RECURSE ${WORK})
run_checked(_ ${CPACK} -G ZIP --config ${CPACK_CONFIG} -B ${WORK}/package)
unpack_package(${WORK}/package/${PACKAGE_FILE_NAME}.zip ${PACKAGE_FILE_NAME} zip unpacked)

set(expected README.txt LICENSE.txt)
foreach(program ${PROGRAMS})
  list(APPEND expected ${program}.exe ${program}.txt)
endforeach()
foreach(input ${INPUTS})
  list(APPEND expected sample/${input})
endforeach()
list(SORT expected)
file(GLOB_RECURSE held LIST_DIRECTORIES false RELATIVE ${unpacked} ${unpacked}/*)
list(SORT held)
expect_equal("the files in the zip" "${held}" "${expected}")
foreach(input ${INPUTS})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${unpacked}/sample/${input} ${EXAMPLES}/${input}
    RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    message(FATAL_ERROR "sample/${input} in the zip is not examples/${input}")
  endif()
endforeach()

# Text for Notepad: every line ends in CR LF, and no backspace or terminal
# escape makes a letter bold or underlined. Compared byte by byte, as hex
# digits with a space before each byte (CMake reads a text's CR LF as LF).
function(bytes_of path output_var)
  file(READ ${path} hex HEX)
  string(REGEX REPLACE "(..)" " \\1" bytes "${hex}")
  set(${output_var} "${bytes}" PARENT_SCOPE)
endfunction()
set(texts README.txt LICENSE.txt)
foreach(program ${PROGRAMS})
  list(APPEND texts ${program}.txt)
endforeach()
foreach(text ${texts})
  bytes_of(${unpacked}/${text} bytes)
  string(REPLACE " 0d 0a" "" lines "${bytes}")
  if(lines MATCHES " 0a")
    message(FATAL_ERROR "${text} has a line that ends in LF alone")
  endif()
  if(lines MATCHES " (0[0-8bcdef]|1[0-9a-f]|7f)")
    message(FATAL_ERROR "${text} holds the control byte 0x${CMAKE_MATCH_1}: no plain text")
  endif()
endforeach()
# The README with the version put in, as configure_file puts it.
file(READ ${SOURCE_DIR}/doc/README-windows.txt.in readme)
set(PROJECT_VERSION ${VERSION})
string(CONFIGURE "${readme}" readme @ONLY)
file(WRITE ${WORK}/README-windows.txt "${readme}")
set(copies README.txt LICENSE.txt)
set(documents ${WORK}/README-windows.txt ${SOURCE_DIR}/LICENSE)
foreach(text document IN ZIP_LISTS copies documents)
  bytes_of(${unpacked}/${text} zipped)
  string(REPLACE " 0d 0a" " 0a" zipped "${zipped}")
  bytes_of(${document} source)
  if(NOT zipped STREQUAL source)
    message(FATAL_ERROR "${text} in the zip is not ${document} with Windows line ends")
  endif()
endforeach()
file(STRINGS ${unpacked}/README.txt title LIMIT_COUNT 1)
expect_equal("the first line of README.txt" "${title}" "zolvane-images ${VERSION} for 64-bit Windows")
# A man page shown as text starts with its title and ends with its version
# and date; a page shipped as its roff source starts with ".TH".
foreach(program ${PROGRAMS})
  file(READ ${unpacked}/${program}.txt page)
  string(STRIP "${page}" page)
  string(REGEX MATCH "^[^\n]*" first "${page}")
  string(REGEX MATCH "[^\n]*$" last "${page}")
  string(TOUPPER ${program} name)
  if(NOT first MATCHES "^${name}\\(1\\) +User Commands +${name}\\(1\\)$"
     OR NOT last MATCHES "^zolvane-images ${VERSION} +${RELEASE_DATE} +${name}\\(1\\)$")
    message(FATAL_ERROR "${program}.txt is no man page shown as text, of version ${VERSION} "
      "of ${RELEASE_DATE}:\n${first}\n...\n${last}")
  endif()
endforeach()

# The zip's programs under Wine on a copy of the zip's samples, as its
# README has them run, and the build's own on a copy of examples/.
set(zipped_programs ${PROGRAMS})
list(TRANSFORM zipped_programs REPLACE "(.+)" "${unpacked}/\\1.exe")
set(examples ${EXAMPLES})
set(EXAMPLES ${unpacked}/sample)
run_on_samples(${WORK}/zipped "${EMULATOR}" "${zipped_programs}" zipped_printed)
check_sample_outputs(${WORK}/zipped)
set(EXAMPLES ${examples})
run_on_samples(${WORK}/built "${EMULATOR}" "${BUILT_PROGRAMS}" built_printed)
expect_equal("what the zip's programs printed" "${zipped_printed}" "${built_printed}")
