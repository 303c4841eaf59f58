# The launcher of the Windows programs, cmake/wine-run.sh.in, on a stand-in
# for Wine that fails to start programs as Wine does under load: the program
# itself starts once, with its own streams and status, after Wine has
# started a program that does nothing; a prefix is made once, by one start
# alone; and a Wine that never starts one is said to, with the program
# never started.
#
# Run by ctest as `cmake -DLAUNCHER=wine-run.sh.in -DWORK=DIR -P wine_run_test.cmake`.

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/samples.cmake)

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/wine)
set(log ${WORK}/log.txt)
# Wine's own failure to start, as it shows: a line on standard error and
# status 1, for as many starts of any program as fails.txt says. A program
# (prog.exe STATUS) says so in the log and on both streams, and ends with
# STATUS.
file(WRITE ${WORK}/wine/wine64 "#!/bin/sh
if [ \"$1\" = wineboot.exe ]; then
  mkdir -p \"$WINEPREFIX\" && echo boot >>'${log}'
  exit 0
fi
fails=$(cat '${WORK}/fails.txt')
if [ \"$fails\" -gt 0 ]; then
  echo $((fails - 1)) >'${WORK}/fails.txt'
  echo 'wine: chdir to /tmp/wine-x/server-y : No such file or directory' >&2
  exit 1
fi
case \"$*\" in
  'cmd.exe /c exit 7') exit 7 ;;
  prog.exe*) echo \"ran $2\" >>'${log}'; echo out; echo err >&2; exit \"$2\" ;;
esac
exit 98
")
file(WRITE ${WORK}/wine/wineserver "#!/bin/sh
[ \"$*\" = -w ] && echo waited >>'${log}'
")
set(ZOLVANE_WINE ${WORK}/wine/wine64)
set(ZOLVANE_WINEPREFIX ${WORK}/prefix)
configure_file(${LAUNCHER} ${WORK}/wine-run.sh @ONLY)
file(CHMOD ${WORK}/wine-run.sh ${WORK}/wine/wine64 ${WORK}/wine/wineserver
  PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

# Starts prog.exe with `status` by the launcher, Wine failing `fails` starts
# first, and checks the launcher's status, its two streams and the log.
function(expect_run fails status expected_status expected_out expected_err expected_log)
  file(WRITE ${WORK}/fails.txt "${fails}")
  file(WRITE ${log} "")
  execute_process(COMMAND ${WORK}/wine-run.sh prog.exe ${status}
    RESULT_VARIABLE actual_status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  file(READ ${log} actual_log)
  set(what "Wine failing ${fails} starts, a program ending with ${status}")
  expect_equal("${what}: status" "${actual_status}" "${expected_status}")
  expect_equal("${what}: standard output" "${out}" "${expected_out}")
  expect_equal("${what}: standard error" "${err}" "${expected_err}")
  expect_equal("${what}: what ran" "${actual_log}" "${expected_log}")
endfunction()

# The first start makes the prefix and waits for Wine's processes to end.
expect_run(0 0 0 "out\n" "err\n" "boot\nwaited\nran 0\n")
# A made prefix is not made again; Wine's failures and words stay inside.
expect_run(2 3 3 "out\n" "err\n" "ran 3\n")
expect_run(4 1 1 "out\n" "err\n" "ran 1\n")
set(said "wine: chdir to /tmp/wine-x/server-y : No such file or directory\n")
expect_run(5 0 125 ""
  "wine-run: Wine did not start a program (5 tries, status 1):\n${said}" "")
