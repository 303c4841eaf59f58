# Makes the Debian package of this build, unpacks it into a root of its own
# and checks what it holds: the control fields, the man page and changelog of
# this version, and a tool that runs on the sample inputs and writes the same
# outputs as the build's own tool.
#
# Run by ctest as `cmake -D... -P package_test.cmake` with CPACK, DPKG_DEB,
# GZIP, CPACK_CONFIG, WORK, VERSION, RELEASE_DATE, EXAMPLES and BUILT_TOOL.

function(expect_equal what actual expected)
  if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "${what}:\n  is       \"${actual}\"\n  expected \"${expected}\"")
  endif()
endfunction()

function(run_checked output_var)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE error)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN}\nfailed (${status}): ${output}${error}")
  endif()
  set(${output_var} "${output}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK})
run_checked(_ ${CPACK} -G DEB --config ${CPACK_CONFIG} -B ${WORK}/package)

run_checked(arch dpkg --print-architecture)
string(STRIP "${arch}" arch)
set(deb ${WORK}/package/zolvane-images_${VERSION}_${arch}.deb)
if(NOT EXISTS ${deb})
  file(GLOB made ${WORK}/package/*.deb)
  message(FATAL_ERROR "no ${deb}; cpack made: ${made}")
endif()

foreach(field Package Version Architecture)
  run_checked(value ${DPKG_DEB} --field ${deb} ${field})
  string(STRIP "${value}" control_${field})
endforeach()
expect_equal("Package" "${control_Package}" "zolvane-images")
expect_equal("Version" "${control_Version}" "${VERSION}")
expect_equal("Architecture" "${control_Architecture}" "${arch}")
# The C library is what dpkg-shlibdeps finds for any dynamically linked tool.
run_checked(depends ${DPKG_DEB} --field ${deb} Depends)
if(NOT depends MATCHES "^libc6 \\(>= [0-9.]+\\)")
  message(FATAL_ERROR "Depends holds no versioned libc6: \"${depends}\"")
endif()
run_checked(maintainer ${DPKG_DEB} --field ${deb} Maintainer)
if(NOT maintainer MATCHES "^[^<]+ <[^@>]+@[^>]+>")
  message(FATAL_ERROR "Maintainer is no name and address: \"${maintainer}\"")
endif()

set(root ${WORK}/root)
run_checked(_ ${DPKG_DEB} -x ${deb} ${root})
run_checked(listing ${DPKG_DEB} --contents ${deb})
foreach(path
    usr/bin/zolvane-images
    usr/share/man/man1/zolvane-images.1.gz
    usr/share/doc/zolvane-images/copyright
    usr/share/doc/zolvane-images/changelog.gz)
  if(NOT EXISTS ${root}/${path})
    message(FATAL_ERROR "the package holds no ${path}:\n${listing}")
  endif()
endforeach()

run_checked(man ${GZIP} -dc ${root}/usr/share/man/man1/zolvane-images.1.gz)
string(REGEX MATCH "^[^\n]*" title "${man}")
expect_equal("man page title" "${title}"
  ".TH ZOLVANE-IMAGES 1 \"${RELEASE_DATE}\" \"zolvane-images ${VERSION}\" \"User Commands\"")
run_checked(changelog ${GZIP} -dc ${root}/usr/share/doc/zolvane-images/changelog.gz)
string(REGEX MATCH "^[^\n]*" heading "${changelog}")
expect_equal("changelog heading" "${heading}" "zolvane-images (${VERSION}) unstable; urgency=medium")

# The packaged tool and the build's own, each on a copy of the samples.
foreach(tool packaged built)
  file(MAKE_DIRECTORY ${WORK}/${tool})
  file(COPY ${EXAMPLES}/zolvane.bin ${EXAMPLES}/patch.bin ${EXAMPLES}/loader.bin DESTINATION ${WORK}/${tool})
endforeach()
run_checked(out ${root}/usr/bin/zolvane-images WORKING_DIRECTORY ${WORK}/packaged)
expect_equal("what the packaged tool printed" "${out}"
  "output to zolvane2.p6\noutput to zolvane.dsk\noutput to zolvane.d88\n")
run_checked(_ ${BUILT_TOOL} WORKING_DIRECTORY ${WORK}/built)
foreach(output zolvane2.p6 zolvane.dsk zolvane.d88)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/packaged/${output} ${WORK}/built/${output}
    RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    message(FATAL_ERROR "the packaged tool's ${output} differs from the build's")
  endif()
endforeach()
