# The test container (src/media/test_format.hpp), a format of the registry
# in a test build alone: with it every program and test takes a fourth
# image, zolvane.zti, by its row alone. Never in a package: CPack refuses a
# tree built with it (cmake/package_config.cmake).
option(ZOLVANE_TEST_FORMAT "Build with the test container, a fourth image format for the test suite alone (never packaged)" OFF)
if(ZOLVANE_TEST_FORMAT)
  add_compile_definitions(ZOLVANE_TEST_FORMAT)
endif()
set(CPACK_ZOLVANE_TEST_FORMAT ${ZOLVANE_TEST_FORMAT})
# Its outputs' digests, which join the golden files of the same names in
# tests/golden (tests/CMakeLists.txt).
if(ZOLVANE_TEST_FORMAT)
  set(ZOLVANE_FORMAT_GOLDENS ${PROJECT_SOURCE_DIR}/tests/golden/test_format)
endif()
