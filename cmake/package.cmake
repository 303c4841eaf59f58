# What is installed, and the packages made of it with CPack: on Linux the
# Debian package, on Windows a zip; from every tree the source archive.
# Programs and man pages are those of ZOLVANE_PROGRAMS; their version and
# date are the project's own.

# The Debian package's maintainer, and the changelog's, as "name <address>":
# a packager who makes the package sets their own.
set(ZOLVANE_MAINTAINER "zolvane-images developers <${ZOLVANE_BUG_ADDRESS}>" CACHE STRING
  "The maintainer of the Debian package, as \"name <address>\"")

# The man pages' date, the day of ZOLVANE_RELEASE_TIME, as YYYY-MM-DD.
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
if(NOT ZOLVANE_RELEASE_TIME MATCHES "^(Mon|Tue|Wed|Thu|Fri|Sat|Sun), ([0-9][0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) [0-9][0-9]:[0-9][0-9]:[0-9][0-9] \\+0000$")
  message(FATAL_ERROR "ZOLVANE_RELEASE_TIME is not a time like \"Tue, 22 Dec 2026 20:00:00 +0000\": ${ZOLVANE_RELEASE_TIME}")
endif()
set(day ${CMAKE_MATCH_2})
set(year ${CMAKE_MATCH_4})
list(FIND months ${CMAKE_MATCH_3} month)
if(month EQUAL -1)
  message(FATAL_ERROR "ZOLVANE_RELEASE_TIME names no month: ${ZOLVANE_RELEASE_TIME}")
endif()
math(EXPR month "${month} + 1")
if(month LESS 10)
  set(month 0${month})
endif()
set(ZOLVANE_RELEASE_DATE ${year}-${month}-${day})
# The release time as seconds since 1970 (UTC), the packages' time in a tree
# that is no git checkout: the days before the year, the month and the day
# counted from March, so that a leap day ends its year.
string(REGEX MATCH "([0-9][0-9]):([0-9][0-9]):([0-9][0-9])" clock "${ZOLVANE_RELEASE_TIME}")
math(EXPR from_march "(${month} + 9) % 12")
math(EXPR march_year "${year} - ${from_march} / 10")
math(EXPR days "365 * ${march_year} + ${march_year} / 4 - ${march_year} / 100 + ${march_year} / 400 + (153 * ${from_march} + 2) / 5 + ${day} - 1 - 719468")
math(EXPR ZOLVANE_RELEASE_EPOCH "${days} * 86400 + ${CMAKE_MATCH_1} * 3600 + ${CMAKE_MATCH_2} * 60 + ${CMAKE_MATCH_3}")

set(ZOLVANE_DOC_DIR ${CMAKE_BINARY_DIR}/doc)
set(ZOLVANE_MAN_PAGES ${ZOLVANE_PROGRAMS})
list(TRANSFORM ZOLVANE_MAN_PAGES APPEND .1)
foreach(page ${ZOLVANE_MAN_PAGES})
  configure_file(doc/${page}.in ${ZOLVANE_DOC_DIR}/${page} @ONLY)
endforeach()

if(WIN32)
  # A zip for Windows users: the programs, the sample inputs in sample\ and,
  # as text files with Windows line ends, a README for those who unpacked it
  # (not the source tree's), the licence and each man page as `man` shows it.
  find_program(ZOLVANE_GROFF groff REQUIRED)
  set(texts)
  foreach(program ${ZOLVANE_PROGRAMS})
    add_custom_command(OUTPUT ${ZOLVANE_DOC_DIR}/${program}.txt
      COMMAND ${CMAKE_COMMAND} -DGROFF=${ZOLVANE_GROFF}
        -DIN=${ZOLVANE_DOC_DIR}/${program}.1 -DOUT=${ZOLVANE_DOC_DIR}/${program}.txt
        -P ${PROJECT_SOURCE_DIR}/cmake/windows_text.cmake
      DEPENDS ${ZOLVANE_DOC_DIR}/${program}.1 ${PROJECT_SOURCE_DIR}/cmake/windows_text.cmake
      VERBATIM)
    list(APPEND texts ${ZOLVANE_DOC_DIR}/${program}.txt)
  endforeach()
  configure_file(doc/README-windows.txt.in ${ZOLVANE_DOC_DIR}/README-windows.txt @ONLY)
  set(zip_texts README.txt LICENSE.txt)
  set(zip_documents ${ZOLVANE_DOC_DIR}/README-windows.txt ${PROJECT_SOURCE_DIR}/LICENSE)
  foreach(text document IN ZIP_LISTS zip_texts zip_documents)
    add_custom_command(OUTPUT ${ZOLVANE_DOC_DIR}/${text}
      COMMAND ${CMAKE_COMMAND}
        -DIN=${document} -DOUT=${ZOLVANE_DOC_DIR}/${text}
        -P ${PROJECT_SOURCE_DIR}/cmake/windows_text.cmake
      DEPENDS ${document} ${PROJECT_SOURCE_DIR}/cmake/windows_text.cmake
      VERBATIM)
    list(APPEND texts ${ZOLVANE_DOC_DIR}/${text})
  endforeach()
  add_custom_target(documents ALL DEPENDS ${texts})
  install(TARGETS ${ZOLVANE_PROGRAMS} RUNTIME DESTINATION .)
  install(FILES ${texts} DESTINATION .)
  list(TRANSFORM ZOLVANE_SAMPLE_INPUTS PREPEND ${PROJECT_SOURCE_DIR}/examples/ OUTPUT_VARIABLE samples)
  install(FILES ${samples} DESTINATION sample)
else()
  # Man pages and changelog are installed compressed, as Debian keeps them;
  # without a name or time stored in them, so every build makes the same
  # bytes.
  find_program(ZOLVANE_GZIP gzip REQUIRED)
  configure_file(doc/changelog.in ${ZOLVANE_DOC_DIR}/changelog @ONLY)
  foreach(document ${ZOLVANE_MAN_PAGES} changelog)
    add_custom_command(OUTPUT ${ZOLVANE_DOC_DIR}/${document}.gz
      COMMAND ${ZOLVANE_GZIP} -9 --no-name --keep --force ${ZOLVANE_DOC_DIR}/${document}
      DEPENDS ${ZOLVANE_DOC_DIR}/${document}
      VERBATIM)
  endforeach()
  set(compressed_man_pages ${ZOLVANE_MAN_PAGES})
  list(TRANSFORM compressed_man_pages REPLACE "(.+)" "${ZOLVANE_DOC_DIR}/\\1.gz")
  add_custom_target(documents ALL DEPENDS ${compressed_man_pages} ${ZOLVANE_DOC_DIR}/changelog.gz)
  install(TARGETS ${ZOLVANE_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${compressed_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  # The JSON Schemas of the programs' output, where their man pages say.
  file(GLOB schemas ${PROJECT_SOURCE_DIR}/doc/*.schema.json)
  install(FILES ${schemas} DESTINATION ${CMAKE_INSTALL_DATADIR}/${PROJECT_NAME})
  # The copyright file holds the licence, so no other copy goes beside it.
  install(FILES doc/copyright ${ZOLVANE_DOC_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
  # Where bash-completion looks for a command's completion: one file
  # serves the three, under each one's name.
  foreach(program ${ZOLVANE_PROGRAMS})
    install(FILES doc/zolvane.bash-completion DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
      RENAME ${program})
  endforeach()
  # Debian's packages leave out the compilers' names, which stripping keeps.
  if(CMAKE_OBJCOPY)
    foreach(program ${ZOLVANE_PROGRAMS})
      install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\" COMMAND_ERROR_IS_FATAL ANY)")
    endforeach()
  endif()
endif()

set(CPACK_PACKAGE_VENDOR "the zolvane-images developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "build the tape and disk images of the Zolvane game")
set(CPACK_PACKAGE_DESCRIPTION [[
Run in a directory that holds the game's program image, its patch file
and its boot loader, zolvane-images converts the game's text screen to
the target machine's character codes and layout, lays the patch records
over the program, and writes a tape image, a raw disk image and a D88
disk image beside them. Every byte of the outputs is fixed by the inputs.
zolvane-verify checks the images, read-only: their structure, their
agreement with each other and with the inputs, and the text screen.
zolvane-patch shows what each record of a patch file changes, and makes
the patch records that turn the images into a changed one.]])
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# For a generator whose package names its licence (Debian's names it in the
# copyright file).
set(CPACK_RPM_PACKAGE_LICENSE MIT)
set(CPACK_STRIP_FILES ON)

# The source archive: the files the repository tracks, listed by git when
# CPack makes it (cmake/source_archive.cmake), so that it is the same from
# any build tree. Where the tree is no git checkout, the tree without the
# build trees (this one, wherever it is, included) and version control: the
# patterns match whole paths, so they start at the trees' own roots. A dot
# is written "[.]": CPack's config file would take a backslash for an escape.
function(zolvane_path_pattern path output_var)
  string(REGEX REPLACE "([.+*()$?|])" "[\\1]" pattern "${path}")
  set(${output_var} "^${pattern}/" PARENT_SCOPE)
endfunction()
zolvane_path_pattern(${PROJECT_SOURCE_DIR} source_root)
zolvane_path_pattern(${CMAKE_BINARY_DIR} binary_root)
find_program(ZOLVANE_GIT git)
set(CPACK_ZOLVANE_GIT "${ZOLVANE_GIT}")
set(CPACK_ZOLVANE_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_ZOLVANE_RELEASE_EPOCH ${ZOLVANE_RELEASE_EPOCH})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/package_config.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package_modes.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package_modes.cmake)
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION})
set(CPACK_SOURCE_IGNORE_FILES
  "${source_root}build/"
  "${binary_root}"
  "${source_root}[.]git(/|$)"
  "[.]swp$" "~$" "/[.]#" "/#")

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  # Kept apart: CPack leaves its own variable set to the source archive's.
  set(ZOLVANE_ZIP_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-win64)
  set(CPACK_PACKAGE_FILE_NAME ${ZOLVANE_ZIP_NAME})
  include(CPack)
  return()
endif()

# The Debian package is made for the machine that builds it.
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux" OR CMAKE_CROSSCOMPILING)
  include(CPack)
  return()
endif()
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZOLVANE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Said at the configure already, for those who make the package later
# (package_config.cmake stops it then).
foreach(tool "dpkg-shlibdeps;dpkg-dev" "file;file")
  list(GET tool 0 program)
  list(GET tool 1 package)
  find_program(ZOLVANE_FOUND_${program} ${program} NO_CACHE NO_DEFAULT_PATH PATHS ENV PATH)
  if(NOT ZOLVANE_FOUND_${program})
    message(STATUS "No ${program} (Debian package ${package}): the programs build, "
      "but the Debian package cannot be made until it is installed")
  endif()
endforeach()
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
# A tree built with ZOLVANE_TEST_FORMAT makes none, nor tests one
# (package_config.cmake refuses it).
if(NOT ZOLVANE_TEST_FORMAT)
  set(ZOLVANE_DEB_PACKAGE ON)
endif()
