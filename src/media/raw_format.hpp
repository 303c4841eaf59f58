// The raw disk image as a format: no header, the sectors the game occupies
// on side 0 in track and record order, 256 bytes each: the boot track
// (track 0), then the payload (tracks 1-5).
#pragma once

#include <array>
#include <cstddef>

#include "layout/working_storage.hpp"
#include "media/field_table.hpp"
#include "media/image_location.hpp"

namespace zolvane {

inline constexpr std::size_t kRawDiskSectors = kRawDiskSize / kSectorSize;
inline constexpr std::size_t kPayloadFirstSector = kBootTrackSize / kSectorSize;
static_assert(kRawDiskSectors == 96 && kPayloadFirstSector == 16);

// clang-format off
inline constexpr std::array<Field, 2> kBootTrackFields = {{
    {"boot sector", 0,   256,  FieldRule::loader, kBootTrackFill},  // track 0, record 1
    {"boot track",  256, 3840, FieldRule::fill,   kBootTrackFill},  // track 0, records 2-16
}};
// clang-format on
static_assert(fields_tile(kBootTrackFields, kBootTrackSize));
static_assert(kBootTrackFields[0].length == kLoaderMaxSize);

// Byte `byte` of the data of disk sector `k`, in `area`, in any image that
// holds it.
constexpr Location sector_data_location(std::size_t k, std::size_t byte, Area area) {
    Location location{area};
    if (k < kPayloadFirstSector) {
        location = field_location(area, kBootTrackFields, k * kSectorSize + byte);
    } else if (k < kRawDiskSectors) {
        location.payload_offset = (k - kPayloadFirstSector) * kSectorSize + byte;
    }
    location.sector = k;
    location.sector_byte = byte;
    return location;
}

// The raw image's layout: sector k at k * 256, the tool's sectors 0-95; a
// dump of the whole disk goes on in the same way.
constexpr std::size_t raw_sector_data_offset(std::size_t k) {
    return k * kSectorSize;
}

constexpr Location raw_locate(std::size_t at) {
    return sector_data_location(at / kSectorSize, at % kSectorSize, Area::sector);
}

}  // namespace zolvane
