# The build's own programs, in order, on a copy of the samples: the outputs
# have the digests that the Linux build made.
#
# Run by ctest as `cmake -D... -P sample_outputs_test.cmake` with
# BUILT_PROGRAMS (their paths), EMULATOR (empty for a native build) and
# WORK, and what samples.cmake takes.

include(${CMAKE_CURRENT_LIST_DIR}/samples.cmake)
run_on_samples(${WORK} "${EMULATOR}" "${BUILT_PROGRAMS}" _)
check_sample_outputs(${WORK})
