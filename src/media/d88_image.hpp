// The D88 disk image: a 688-byte header with the track offset table, then
// every sector of the disk as a 16-byte sector header and 256 data bytes, in
// track and record order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "layout/disk_geometry.hpp"
#include "layout/working_storage.hpp"

namespace zolvane {

// The position of the next sector to write. Signed, as the disk-full test
// and the fill compare them.
struct SectorAddress {
    std::int32_t track;      // C
    std::int32_t head;       // H
    std::int32_t record;     // R, counted from 1
    std::int32_t size_code;  // N, never changed
};

// The format describes up to 82 cylinders of two sides; this disk uses
// cylinders 0-39 of side 0 and leaves the other entries 0.
inline constexpr int kD88Cylinders = 82;
inline constexpr int kD88Sides = 2;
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
static_assert(kD88HeaderSize == 688);
static_assert(kD88SectorRecordSize == 272);
static_assert(kD88TrackSize == 0x1100);
static_assert(kD88ImageSize == 174'768);

// Writes the header, the same for every run: no name, not write-protected,
// media type 0x00, the disk size and the offsets of tracks 0-39.
void write_d88_header(std::FILE* out);

// Writes one sector header; each of C, H, R and N is written as its low byte.
void write_sector_header(std::int32_t c, std::int32_t h, std::int32_t r, std::int32_t n,
                         std::FILE* out);

// Opens `raw_name` ("rb") and writes one sector record for each full 256-byte
// block of it at `position`, advancing it; a short last block is dropped.
// Fails with "cannot open ... for reading", "cannot read ..." or, when a
// full block is left after the last sector of the disk, "disk full". When
// the copy ends, the blocks read must start with the raw image that the run
// wrote, `boot_track` and then `payload`: if fewer came or one differs, it
// fails with "RAW changed before it was read back".
void copy_file_to_sectors(const char* raw_name, BootTrackView boot_track, PayloadView payload,
                          SectorAddress& position, std::FILE* out);

// The next record; past the track's last record, record 1 of the next track.
void advance_sector(SectorAddress& position);

// Writes sectors of 0xFF from `position` to the end of the last track,
// advancing `position`; writes nothing when it is already past the disk.
void fill_remaining_sectors(SectorAddress& position, std::FILE* out);

}  // namespace zolvane
