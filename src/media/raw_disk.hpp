// The raw disk image: the sectors the game occupies on side 0, in track and
// record order: the boot track, then the payload.
#pragma once

#include <cstdio>

#include "layout/working_storage.hpp"

namespace zolvane {

// Writes the boot track and then the payload, 24,576 bytes, to `out`, an
// open binary stream positioned at its start.
void write_raw_disk(std::FILE* out, BootTrackView boot_track, PayloadView payload);

}  // namespace zolvane
