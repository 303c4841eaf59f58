// The raw disk image: the sectors the game occupies on side 0, in track and
// record order: the boot track, then the payload.
#pragma once

#include <span>

#include "layout/working_storage.hpp"

namespace zolvane {

// Makes the raw image in `raw`: the boot track, then the payload, 24,576
// bytes.
void compose_raw_disk(BootTrackView boot_track, PayloadView payload,
                      std::span<std::uint8_t, kRawDiskSize> raw);

}  // namespace zolvane
