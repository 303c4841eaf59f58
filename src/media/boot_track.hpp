// The boot track of the disk as it is made from the boot loader: 0xFF, with
// at most the loader's first 256 bytes over its start.
#pragma once

#include <cstdio>

#include "layout/working_storage.hpp"

namespace zolvane {

// Fills `boot_track` with 0xFF and reads at most 256 bytes from `in`, an
// open binary stream at its start, over its first sector; bytes beyond the
// 256th are never read. Gives false if a read failed.
bool load_boot_track(std::FILE* in, BootTrack& boot_track);

}  // namespace zolvane
