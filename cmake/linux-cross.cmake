# What the Linux cross toolchains share: Debian's cross compiler for
# `zolvane_triple` (package g++-<triple>), its own root for libraries and
# headers, static linking, and the programs of the build run under the
# qemu-user emulator `zolvane_emulator` (package qemu-user). The including
# toolchain file sets the three variables first.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${zolvane_processor})

set(CMAKE_C_COMPILER ${zolvane_triple}-gcc)
set(CMAKE_CXX_COMPILER ${zolvane_triple}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${zolvane_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/${zolvane_emulator})
