// The D88 disk image as a format: a 688-byte header with the track offset
// table, then every sector of the disk as a 16-byte sector header and 256
// data bytes, in track and record order. All numbers little-endian.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "layout/disk_geometry.hpp"
#include "media/field_table.hpp"
#include "media/image_location.hpp"
#include "media/raw_format.hpp"

namespace zolvane {

inline constexpr int kLastTrack = kTracks - 1;
inline constexpr int kLastHead = kHeads - 1;
inline constexpr int kLastRecord = kFirstRecord + kSectorsPerTrack - 1;

// The format describes up to 82 cylinders of two sides; this disk uses
// cylinders 0-39 of side 0 and leaves the other entries 0.
inline constexpr int kD88Cylinders = 82;
inline constexpr int kD88Sides = 2;
inline constexpr std::size_t kD88TrackTableEntries =
    static_cast<std::size_t>(kD88Cylinders) * kD88Sides;
inline constexpr std::size_t kD88TrackTableEntrySize = 4;  // a little-endian file offset
inline constexpr std::size_t kD88TrackTableOffset = 32;
inline constexpr std::size_t kD88HeaderSize =
    kD88TrackTableOffset + kD88TrackTableEntrySize * kD88TrackTableEntries;
inline constexpr std::size_t kD88SectorHeaderSize = 16;
inline constexpr std::size_t kD88SectorRecordSize = kD88SectorHeaderSize + kSectorSize;
// The bytes of one sector record's header.
using SectorHeader = std::array<std::uint8_t, kD88SectorHeaderSize>;
inline constexpr std::size_t kD88TrackSize = kSectorsPerTrack * kD88SectorRecordSize;
inline constexpr std::size_t kD88ImageSize = kD88HeaderSize + kDiskSectors * kD88SectorRecordSize;
static_assert(kD88HeaderSize == 688);
static_assert(kD88SectorRecordSize == 272);
static_assert(kD88TrackSize == 0x1100);
static_assert(kD88ImageSize == 174'768);

inline constexpr std::uint8_t kD88NotProtected = 0x00;
inline constexpr std::uint8_t kD88WriteProtected = 0x10;  // as a user may set it
inline constexpr std::uint8_t kD88MediaType2D = 0x00;
inline constexpr std::uint8_t kEmptySectorByte = 0xFF;  // every data byte of a sector not copied

// File offset of sector record `k` (0-639, in disk order).
constexpr std::size_t d88_record_offset(std::size_t k) {
    return kD88HeaderSize + k * kD88SectorRecordSize;
}

// Track offset table entry `entry` (0-163), for cylinder entry / 2, side
// entry % 2: the file offset of the track's first record, 0 for a track not
// on this disk. The whole image is far below 4 GiB.
constexpr std::uint32_t d88_track_table_entry(std::size_t entry) {
    const std::size_t cylinder = entry / kD88Sides;
    if (entry % kD88Sides != 0 || cylinder > static_cast<std::size_t>(kLastTrack)) return 0;
    return static_cast<std::uint32_t>(
        d88_record_offset(sector_index(static_cast<std::int32_t>(cylinder), kFirstRecord)));
}

// clang-format off
inline constexpr std::array<Field, 6> kD88HeaderFields = {{
    {"disk name",     0,  17,  FieldRule::fill, 0x00, nullptr, nullptr, 0, nullptr, 16},  // no name
    {"reserved",      17, 9,   FieldRule::fill, 0x00},
    {"write protect", 26, 1,   FieldRule::fill, kD88NotProtected, nullptr, nullptr,
                                                kD88WriteProtected, "write-protected"},
    {"media type",    27, 1,   FieldRule::fill, kD88MediaType2D},
    {"disk size",     28, 4,   FieldRule::le32, kD88ImageSize},
    {"track table",   32, 656, FieldRule::le32_table, 0, nullptr, d88_track_table_entry},
}};

// C, H, R and N come from the sector's position; the rest is the same in
// every sector of the disk.
inline constexpr std::array<Field, 10> kD88SectorHeaderFields = {{
    {"C",            0,  1, FieldRule::track},
    {"H",            1,  1, FieldRule::head},
    {"R",            2,  1, FieldRule::record},
    {"N",            3,  1, FieldRule::size_code},
    {"sector count", 4,  2, FieldRule::le16, kSectorsPerTrack},
    {"density",      6,  1, FieldRule::fill, 0x00},  // double density
    {"deleted mark", 7,  1, FieldRule::fill, 0x00},  // a normal sector
    {"status",       8,  1, FieldRule::fill, 0x00},  // no error
    {"reserved",     9,  5, FieldRule::fill, 0x00},
    {"data size",    14, 2, FieldRule::le16, kSectorSize},
}};
// clang-format on
static_assert(fields_tile(kD88HeaderFields, kD88HeaderSize));
static_assert(fields_tile(kD88SectorHeaderFields, kD88SectorHeaderSize));

inline constexpr std::size_t kD88WriteProtectOffset =
    field_named(kD88HeaderFields, "write protect").offset;
inline constexpr std::size_t kD88DiskSizeOffset = field_named(kD88HeaderFields, "disk size").offset;
inline constexpr std::size_t kSectorCountOffset =
    field_named(kD88SectorHeaderFields, "sector count").offset;
inline constexpr std::size_t kDataSizeOffset =
    field_named(kD88SectorHeaderFields, "data size").offset;
static_assert(field_named(kD88HeaderFields, "track table").offset == kD88TrackTableOffset);

// The D88 image's layout: the header, then each sector of the disk as its
// sector header and its data, in disk order.
constexpr std::size_t d88_sector_data_offset(std::size_t k) {
    return d88_record_offset(k) + kD88SectorHeaderSize;
}

constexpr Location d88_locate(std::size_t at) {
    if (at < kD88HeaderSize) return field_location(Area::header, kD88HeaderFields, at);
    const std::size_t k = (at - kD88HeaderSize) / kD88SectorRecordSize;
    const std::size_t in_record = (at - kD88HeaderSize) % kD88SectorRecordSize;
    if (in_record >= kD88SectorHeaderSize) {
        return sector_data_location(k, in_record - kD88SectorHeaderSize, Area::sector_data);
    }
    Location location = field_location(Area::sector_header, kD88SectorHeaderFields, in_record);
    location.sector = k;
    location.sector_byte = in_record;
    return location;
}

// A D88 image of more tracks than the tool's 40, up to every cylinder of
// both sides that its table holds.
constexpr bool d88_of_more_tracks(std::size_t size) {
    return size > kD88ImageSize && (size - kD88ImageSize) % kD88TrackSize == 0 &&
           (size - kD88ImageSize) / kD88TrackSize <= kD88TrackTableEntries - kTracks;
}

}  // namespace zolvane
