# The documents installed beside the tool, and the Debian package made of
# them with CPack. Their version and date are the project's own.

set(ZOLVANE_MAINTAINER "zolvane-images developers <zolvane-images@example.org>")

# The release date as the Debian changelog writes it. The clock is read as
# SOURCE_DATE_EPOCH, set for the moment to 00:00 UTC of the date: its days
# since 1970 counted in years that start in March, so a leap day ends one.
if(NOT ZOLVANE_RELEASE_DATE MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
  message(FATAL_ERROR "ZOLVANE_RELEASE_DATE is not a date YYYY-MM-DD: ${ZOLVANE_RELEASE_DATE}")
endif()
set(year ${CMAKE_MATCH_1})
set(month ${CMAKE_MATCH_2})
set(day ${CMAKE_MATCH_3})
if(month LESS_EQUAL 2)
  math(EXPR year "${year} - 1")
endif()
math(EXPR year_of_era "${year} % 400")
math(EXPR day_of_year "(153 * ((${month} + 9) % 12) + 2) / 5 + ${day} - 1")
math(EXPR day_of_era "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
math(EXPR release_epoch "((${year} / 400) * 146097 + ${day_of_era} - 719468) * 86400")
set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} ${release_epoch})
string(TIMESTAMP ZOLVANE_RELEASE_TIME "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")

# Man page and changelog are installed compressed, as Debian keeps them;
# without a name or time stored in them, so every build makes the same bytes.
find_program(ZOLVANE_GZIP gzip REQUIRED)
set(ZOLVANE_DOC_DIR ${CMAKE_BINARY_DIR}/doc)
configure_file(doc/zolvane-images.1.in ${ZOLVANE_DOC_DIR}/zolvane-images.1 @ONLY)
configure_file(doc/changelog.in ${ZOLVANE_DOC_DIR}/changelog @ONLY)
foreach(document zolvane-images.1 changelog)
  add_custom_command(OUTPUT ${ZOLVANE_DOC_DIR}/${document}.gz
    COMMAND ${ZOLVANE_GZIP} -9 --no-name --keep --force ${ZOLVANE_DOC_DIR}/${document}
    DEPENDS ${ZOLVANE_DOC_DIR}/${document}
    VERBATIM)
endforeach()
add_custom_target(documents ALL DEPENDS ${ZOLVANE_DOC_DIR}/zolvane-images.1.gz ${ZOLVANE_DOC_DIR}/changelog.gz)

install(FILES ${ZOLVANE_DOC_DIR}/zolvane-images.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES doc/copyright ${ZOLVANE_DOC_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The package is made for the machine that builds it.
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux" OR CMAKE_CROSSCOMPILING)
  return()
endif()
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "build the tape and disk images of the Zolvane game")
set(CPACK_PACKAGE_DESCRIPTION [[
Run in a directory that holds the game's program image, its patch file
and its boot loader, zolvane-images converts the game's text screen to
the target machine's character codes and layout, lays the patch records
over the program, and writes a tape image, a raw disk image and a D88
disk image beside them. Every byte of the outputs is fixed by the inputs.]])
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZOLVANE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
set(ZOLVANE_DEB_PACKAGE ON)
