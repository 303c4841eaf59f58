// The raw disk image: the sectors the game occupies on side 0, in track and
// record order: the boot track, then the payload.
#pragma once

#include <cstdio>

#include "driver/working_storage.hpp"
#include "media/disk_geometry.hpp"

namespace zolvane {

inline constexpr std::size_t kRawDiskSize = kBootTrackSize + kPayloadSize;
static_assert(kRawDiskSize == 24'576);
static_assert(kRawDiskSize % kSectorSize == 0 && kRawDiskSize / kSectorSize == 96,
              "a whole number of sectors: six tracks");

// Writes the boot track and then the payload, 24,576 bytes, to `out`, an
// open binary stream positioned at its start.
void write_raw_disk(std::FILE* out, BootTrackView boot_track, PayloadView payload);

}  // namespace zolvane
