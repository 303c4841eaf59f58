// The target machine's floppy disk: one side, 40 tracks of 16 sectors of 256
// bytes. Every other disk figure of the program is derived from these.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zolvane {

inline constexpr int kTracks = 40;
inline constexpr int kHeads = 1;
inline constexpr int kSectorsPerTrack = 16;
inline constexpr int kFirstRecord = 1;
inline constexpr int kSizeCode = 1;  // 128 << 1 = 256 bytes
inline constexpr std::size_t kSectorSize = std::size_t{128} << kSizeCode;

inline constexpr int kDiskSectors = kTracks * kHeads * kSectorsPerTrack;
inline constexpr std::size_t kTrackDataSize = kSectorsPerTrack * kSectorSize;
inline constexpr std::size_t kDiskDataSize = kDiskSectors * kSectorSize;

// The position of a sector on the disk. Signed, as the format's tools
// compare them.
struct SectorAddress {
    std::int32_t track;      // C
    std::int32_t head;       // H
    std::int32_t record;     // R, counted from 1
    std::int32_t size_code;  // N, never changed
};

// Sector `k` of the disk (0-639) in disk order: track by track, side 0, by
// record within a track.
static_assert(kHeads == 1, "one side: every sector's head is 0");
constexpr SectorAddress sector_address(std::size_t k) {
    return {static_cast<std::int32_t>(k / kSectorsPerTrack), 0,
            static_cast<std::int32_t>(k % kSectorsPerTrack) + kFirstRecord, kSizeCode};
}

// The sector in disk order (0-639) at `track` and `record` (1-16), the
// inverse of sector_address().
constexpr std::size_t sector_index(std::int32_t track, std::int32_t record) {
    return static_cast<std::size_t>(track) * kSectorsPerTrack +
           static_cast<std::size_t>(record - kFirstRecord);
}
static_assert(sector_index(sector_address(37).track, sector_address(37).record) == 37);

static_assert(kSectorSize == 256);
static_assert(kDiskSectors == 640);
static_assert(kDiskDataSize == 163'840);

}  // namespace zolvane
