# Writes OUT, a text file for Windows users: IN with Windows line ends (CR
# LF); with GROFF given, IN is a man page, and OUT the plain text that `man`
# would show, without the backspaces that make bold and underlined letters.
#
# Run at build time as `cmake -DIN=... -DOUT=... [-DGROFF=...] -P windows_text.cmake`.

if(GROFF)
  execute_process(COMMAND ${GROFF} -man -T ascii -P -cbou -ww ${IN}
    RESULT_VARIABLE status OUTPUT_VARIABLE text ERROR_VARIABLE warnings)
  if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "groff could not render ${IN} cleanly (${status}):\n${warnings}")
  endif()
else()
  file(READ ${IN} text)
endif()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT} "${text}")
