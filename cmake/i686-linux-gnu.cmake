# Cross-compiles for 32-bit x86 Linux, linked statically, run under
# qemu-i386. Here `long` and `off_t` are 32 bits wide unless the build asks
# for 64-bit file offsets, as it does.
set(zolvane_processor i686)
set(zolvane_triple i686-linux-gnu)
set(zolvane_emulator qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
