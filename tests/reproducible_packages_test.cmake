# Makes the Debian package, the source archive and the Windows zip twice,
# each time in a clone of the commit of its own, by the workflows a user
# runs (`package` and `windows-package`), and compares them byte for byte.
# The second clone lies at another path, deeper, and is built and packed
# under another umask (077, not 022), another time zone (14 hours ahead of
# UTC, not UTC) and a clock 400 days ahead. Neither sets SOURCE_DATE_EPOCH:
# both packages take the time of the commit. The Windows programs as
# linked are compared too: the zip holds them stripped, and stripping
# writes the packages' time into their headers over the link's.
#
# A third build, from the source archive that the first made, unpacked
# where no git checkout holds it, makes the Debian package and the source
# archive from the commit's time that the archive holds: the same bytes
# again. It leaves the zip out: the zip takes its time from the same
# place as they do, and a second Windows build would prove nothing more.
#
# Run by ctest as `cmake -D... -P reproducible_packages_test.cmake` with
# GIT, FAKETIME, SOURCE_DIR, WORK and FILES (the paths of the files
# compared in a tree, from its root, joined with commas).

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/samples.cmake)
string(REPLACE "," ";" FILES "${FILES}")

file(REMOVE_RECURSE ${WORK})
run_checked(commit ${GIT} -C ${SOURCE_DIR} rev-parse HEAD)
string(STRIP "${commit}" commit)
unset(ENV{SOURCE_DATE_EPOCH})

# Clones the commit into `tree` and makes the packages there, under the
# umask `umask`, in the time zone `zone`, with `clock` before the commands
# (nothing, or faketime and its offset), by the workflows named after them
# (all when none is).
# A `tree` that exists already is packed as it stands.
function(make_packages tree umask zone clock)
  set(workflows package windows-package)
  if(ARGN)
    set(workflows ${ARGN})
  endif()
  list(TRANSFORM workflows PREPEND "cmake --workflow --preset ")
  list(JOIN workflows " && " workflows)
  if(NOT EXISTS ${tree})
    run_checked(_ ${GIT} clone --quiet --no-checkout ${SOURCE_DIR} ${tree})
    run_checked(_ ${GIT} -C ${tree} checkout --quiet --detach ${commit})
  endif()
  execute_process(
    COMMAND sh -c "umask ${umask} && TZ=${zone} exec ${clock} sh -c '${workflows}'"
    WORKING_DIRECTORY ${tree}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE error)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the packages could not be made in ${tree} (${status}): ${output}${error}")
  endif()
endfunction()

set(first ${WORK}/first)
set(second ${WORK}/second/at/another/path)
make_packages(${first} 022 UTC "")
make_packages(${second} 077 Pacific/Kiritimati "${FAKETIME} -f +400d")
# The source archive lies beside the Debian package.
set(source_archive ${FILES})
list(FILTER source_archive INCLUDE REGEX "[.]tar[.]gz$")
set(unpacked ${WORK}/from-the-source-archive)
file(MAKE_DIRECTORY ${unpacked})
run_checked(_ ${CMAKE_COMMAND} -E tar xf ${first}/${source_archive} WORKING_DIRECTORY ${unpacked})
file(GLOB third ${unpacked}/*)
make_packages(${third} 022 UTC "" package)
set(second_files ${FILES})
set(third_files ${FILES})
list(FILTER third_files INCLUDE REGEX "^build/sample/")

foreach(build second third)
  set(tree ${${build}})
  set(differ)
  foreach(path IN LISTS ${build}_files)
    foreach(made ${first} ${tree})
      if(NOT EXISTS ${made}/${path})
        message(FATAL_ERROR "no ${path} was made in ${made}")
      endif()
    endforeach()
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${first}/${path} ${tree}/${path}
      RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      list(APPEND differ ${path})
    endif()
  endforeach()
  if(differ)
    list(JOIN differ ", " differ)
    message(FATAL_ERROR "the builds in ${first} and ${tree} made different bytes of ${differ}")
  endif()
endforeach()
