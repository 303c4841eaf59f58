# Cross-compiles for 64-bit big-endian Linux on s390x, linked statically,
# run under qemu-s390x. On a host whose byte order is the target's own, a
# field written in the host's order would pass unseen; here it shows.
set(zolvane_processor s390x)
set(zolvane_triple s390x-linux-gnu)
set(zolvane_emulator qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
