// The D88 disk image: a 688-byte header with the track offset table, then
// every sector of the disk as a 16-byte sector header and 256 data bytes, in
// track and record order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "layout/disk_geometry.hpp"

namespace zolvane {

// The position of a sector on the disk. Signed, as the format's tools
// compare them.
struct SectorAddress {
    std::int32_t track;      // C
    std::int32_t head;       // H
    std::int32_t record;     // R, counted from 1
    std::int32_t size_code;  // N, never changed
};

inline constexpr int kLastTrack = kTracks - 1;
inline constexpr int kLastHead = kHeads - 1;
inline constexpr int kLastRecord = kFirstRecord + kSectorsPerTrack - 1;

// The format describes up to 82 cylinders of two sides; this disk uses
// cylinders 0-39 of side 0 and leaves the other entries 0.
inline constexpr int kD88Cylinders = 82;
inline constexpr int kD88Sides = 2;
inline constexpr std::size_t kD88NameSize = 17;
inline constexpr std::size_t kD88WriteProtectOffset = 26;
inline constexpr std::size_t kD88MediaTypeOffset = 27;
inline constexpr std::size_t kD88DiskSizeOffset = 28;
inline constexpr std::size_t kD88TrackTableEntries =
    static_cast<std::size_t>(kD88Cylinders) * kD88Sides;
inline constexpr std::size_t kD88TrackTableOffset = 32;
inline constexpr std::size_t kD88TrackTableEntrySize = 4;  // a little-endian file offset
inline constexpr std::size_t kD88HeaderSize =
    kD88TrackTableOffset + kD88TrackTableEntrySize * kD88TrackTableEntries;
inline constexpr std::size_t kD88SectorHeaderSize = 16;
inline constexpr std::size_t kD88SectorRecordSize = kD88SectorHeaderSize + kSectorSize;
inline constexpr std::size_t kD88TrackSize = kSectorsPerTrack * kD88SectorRecordSize;
inline constexpr std::size_t kD88ImageSize = kD88HeaderSize + kDiskSectors * kD88SectorRecordSize;
inline constexpr std::uint8_t kEmptySectorByte = 0xFF;
static_assert(kD88HeaderSize == 688);
static_assert(kD88SectorRecordSize == 272);
static_assert(kD88TrackSize == 0x1100);
static_assert(kD88ImageSize == 174'768);

// Fields of a sector header, by offset.
inline constexpr std::size_t kSectorCountOffset = 4;  // 16-bit: sectors in the track;
// then density, deleted mark, status and five reserved bytes, all 0
inline constexpr std::size_t kDataSizeOffset = 14;  // 16-bit

using D88Image = std::array<std::uint8_t, kD88ImageSize>;

// File offset of sector record `k` (0-639, in disk order).
constexpr std::size_t d88_record_offset(std::size_t k) {
    return kD88HeaderSize + k * kD88SectorRecordSize;
}

// The next record; past the track's last record, record 1 of the next track.
void advance_sector(SectorAddress& position);

// Puts one sector header into `dest`; each of C, H, R and N is written as its
// low byte.
void put_sector_header(std::span<std::uint8_t, kD88SectorHeaderSize> dest,
                       const SectorAddress& position);

// Makes the whole image in `image`: the header, the same for every disk (no
// name, not write-protected, media type 0x00, the disk size, the offsets of
// tracks 0-39), then the 640 sector records from track 0, record 1 on. Record
// k holds block k of `sectors` where `sectors` has a full 256-byte block k,
// and 0xFF otherwise: a short last block is dropped, and blocks beyond the
// disk's 640 are not used.
void compose_d88_image(std::span<const std::uint8_t> sectors,
                       std::span<std::uint8_t, kD88ImageSize> image);

}  // namespace zolvane
