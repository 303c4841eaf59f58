# The files that a test left in DIR are those of the digest file GOLDEN,
# each with its SHA-256 digest there, and no others. A digest that differs
# is printed as the line of GOLDEN that the file now makes.
#
# Run by ctest as `cmake -DDIR=... -DGOLDEN=... -P digests_test.cmake`,
# after the test that writes DIR.

set(INPUTS "")
include(${CMAKE_CURRENT_LIST_DIR}/samples.cmake)
check_sample_outputs(${DIR})
