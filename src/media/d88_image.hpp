// The D88 disk image made whole in memory from its description in
// media/d88_format.hpp.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "layout/disk_geometry.hpp"
#include "layout/working_storage.hpp"
#include "media/d88_format.hpp"

namespace zolvane {

using D88Image = std::array<std::uint8_t, kD88ImageSize>;

// The next record; past the track's last record, record 1 of the next track.
void advance_sector(SectorAddress& position);

// Puts one sector header into `dest`, its fields as kD88SectorHeaderFields
// has them; each of C, H, R and N is written as its low byte.
void put_sector_header(std::span<std::uint8_t, kD88SectorHeaderSize> dest,
                       const SectorAddress& position);

// Makes the whole image in `image`: the header of kD88HeaderFields, the
// same for every disk (no name, not write-protected, media type 0x00, the
// disk size, the offsets of tracks 0-39), then the 640 sector records from track 0, record 1 on.
// Record k holds block k of `sectors` where `sectors` has a full 256-byte block k, and 0xFF
// otherwise: a short last block is dropped, and blocks beyond the disk's 640 are not used.
void compose_d88_image(std::span<const std::uint8_t> sectors,
                       std::span<std::uint8_t, kD88ImageSize> image);

// The whole image of the disk made from `boot_track` and `payload`: that of
// the raw image they make.
void compose_d88_disk(BootTrackView boot_track, PayloadView payload,
                      std::span<std::uint8_t, kD88ImageSize> image);

}  // namespace zolvane
