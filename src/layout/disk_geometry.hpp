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

static_assert(kSectorSize == 256);
static_assert(kDiskSectors == 640);
static_assert(kDiskDataSize == 163'840);

}  // namespace zolvane
