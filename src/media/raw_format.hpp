// The raw disk image as a format: no header, the sectors the game occupies
// on side 0 in track and record order, 256 bytes each: the boot track
// (track 0), then the payload (tracks 1-5).
#pragma once

#include <array>
#include <cstddef>

#include "layout/working_storage.hpp"
#include "media/field_table.hpp"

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

}  // namespace zolvane
