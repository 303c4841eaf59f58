# Checks the Debian package that CPack made of this build: its control
# fields; that it holds every program with its man page of this version and
# its bash completion, the copyright file with the licence, the changelog
# and the JSON Schemas where the man pages name them, and nothing else; and
# that its programs, unpacked into a root of their own, do on the samples
# what the build's own programs do.
#
# Run by ctest as `cmake -D... -P debian_package_test.cmake` with DEB (the
# package), DPKG_DEB, GZIP, WORK, VERSION, RELEASE_DATE, RELEASE_TIME,
# LICENSE, PROGRAMS (the names) and BUILT_PROGRAMS (their paths in the
# build), and what samples.cmake takes.

include(${CMAKE_CURRENT_LIST_DIR}/samples.cmake)

if(NOT EXISTS ${DEB})
  message(FATAL_ERROR "no ${DEB}: the test that makes it failed or did not run")
endif()
run_checked(arch dpkg --print-architecture)
string(STRIP "${arch}" arch)
foreach(field Package Version Architecture)
  run_checked(value ${DPKG_DEB} --field ${DEB} ${field})
  string(STRIP "${value}" control_${field})
endforeach()
expect_equal("Package" "${control_Package}" "zolvane-images")
expect_equal("Version" "${control_Version}" "${VERSION}")
expect_equal("Architecture" "${control_Architecture}" "${arch}")
run_checked(section ${DPKG_DEB} --field ${DEB} Section)
string(STRIP "${section}" section)
expect_equal("Section" "${section}" "utils")
run_checked(description ${DPKG_DEB} --field ${DEB} Description)
foreach(program ${PROGRAMS})
  if(NOT description MATCHES "\n [^\n]*${program} ")
    message(FATAL_ERROR "the description names no ${program}:\n${description}")
  endif()
endforeach()
# The C library is what dpkg-shlibdeps finds for any dynamically linked program.
run_checked(depends ${DPKG_DEB} --field ${DEB} Depends)
if(NOT depends MATCHES "^libc6 \\(>= [0-9.]+\\)")
  message(FATAL_ERROR "Depends holds no versioned libc6: \"${depends}\"")
endif()
run_checked(maintainer ${DPKG_DEB} --field ${DEB} Maintainer)
# Set by a packager (ZOLVANE_MAINTAINER): a name and an address that can be
# written to, never a domain kept for examples.
if(NOT maintainer MATCHES "^[^<]+ <[^@>]+@[^>]+>" OR maintainer MATCHES "@(.*[.])?example[.](org|com|net)>")
  message(FATAL_ERROR "Maintainer is no name and address: \"${maintainer}\"")
endif()

set(root ${WORK}/root)
file(REMOVE_RECURSE ${root})
run_checked(_ ${DPKG_DEB} -x ${DEB} ${root})
set(expected
  usr/share/doc/zolvane-images/changelog.gz
  usr/share/doc/zolvane-images/copyright
  usr/share/zolvane-images/zolvane-patch-show.schema.json
  usr/share/zolvane-images/zolvane-verify-where.schema.json
  usr/share/zolvane-images/zolvane-verify.schema.json)
foreach(program ${PROGRAMS})
  list(APPEND expected usr/bin/${program} usr/share/man/man1/${program}.1.gz
    usr/share/bash-completion/completions/${program})
endforeach()
list(SORT expected)
file(GLOB_RECURSE held LIST_DIRECTORIES false RELATIVE ${root} ${root}/*)
list(SORT held)
expect_equal("the files in the package" "${held}" "${expected}")

foreach(program ${PROGRAMS})
  run_checked(man ${GZIP} -dc ${root}/usr/share/man/man1/${program}.1.gz)
  string(REGEX MATCH "^[^\n]*" title "${man}")
  string(TOUPPER ${program} name)
  if(NOT title MATCHES "^\\.TH ${name} 1 \"${RELEASE_DATE}\" \"zolvane-images ${VERSION}\"")
    message(FATAL_ERROR "the title of ${program}'s man page names no ${RELEASE_DATE} and "
      "version ${VERSION}: ${title}")
  endif()
endforeach()
# Each schema the man pages name is where they name it.
set(named "")
foreach(program ${PROGRAMS})
  run_checked(man ${GZIP} -dc ${root}/usr/share/man/man1/${program}.1.gz)
  string(REGEX MATCHALL "/usr/share/zolvane-images/[a-z-]+[.]schema[.]json" paths "${man}")
  list(APPEND named ${paths})
endforeach()
list(REMOVE_DUPLICATES named)
list(SORT named)
list(TRANSFORM named REPLACE "^/" "")
set(schemas ${expected})
list(FILTER schemas INCLUDE REGEX "[.]schema[.]json$")
expect_equal("the schemas the man pages name" "${named}" "${schemas}")
run_checked(changelog ${GZIP} -dc ${root}/usr/share/doc/zolvane-images/changelog.gz)
string(REGEX MATCH "^[^\n]*" heading "${changelog}")
expect_equal("changelog heading" "${heading}" "zolvane-images (${VERSION}) unstable; urgency=medium")
string(REGEX MATCH "\n -- [^\n]*  ([^\n]*)" trailer "${changelog}")
expect_equal("the time of the changelog's entry of ${VERSION}" "${CMAKE_MATCH_1}" "${RELEASE_TIME}")

# The copyright file names the licence and holds the text of LICENSE, from
# its permission on, as a paragraph of the machine-readable format does.
file(READ ${root}/usr/share/doc/zolvane-images/copyright copyright)
file(READ ${LICENSE} licence)
string(FIND "${licence}" "Permission is hereby granted" start)
string(SUBSTRING "${licence}" ${start} -1 permission)
string(STRIP "${permission}" permission)
string(REPLACE "\n\n" "\n.\n" paragraph "${permission}")
string(REPLACE "\n" "\n " paragraph "${paragraph}")
string(FIND "${copyright}" "\nLicense: Expat\n ${paragraph}\n" found)
if(found EQUAL -1 OR NOT copyright MATCHES "\nFiles: \\*\nCopyright: [^\n]*\nLicense: Expat\n")
  message(FATAL_ERROR "the copyright file does not give all files the Expat licence "
    "with the text of ${LICENSE}:\n${copyright}")
endif()

# The packaged programs and the build's own, each on a copy of the samples.
set(packaged_programs ${PROGRAMS})
list(TRANSFORM packaged_programs PREPEND ${root}/usr/bin/)
run_on_samples(${WORK}/packaged "" "${packaged_programs}" packaged_printed)
check_sample_outputs(${WORK}/packaged)
run_on_samples(${WORK}/built "" "${BUILT_PROGRAMS}" built_printed)
expect_equal("what the packaged programs printed" "${packaged_printed}" "${built_printed}")
