// The test container as a format, built only where ZOLVANE_TEST_FORMAT is
// defined (a test build, never a package): a header of 16 bytes, all of
// them fixed fields, then the disk's sectors 0-95 in disk order, as the raw
// image holds them. It exists to show that a format is its own files and a
// row of the registry: every program takes it by that row alone.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "layout/working_storage.hpp"
#include "media/field_table.hpp"
#include "media/image_location.hpp"
#include "media/image_sources.hpp"
#include "media/raw_disk.hpp"
#include "media/raw_format.hpp"

namespace zolvane {

inline constexpr const char* kTestImageFileName = "zolvane.zti";

// clang-format off
inline constexpr std::array<Field, 7> kTestHeaderFields = {{
    {"container mark",    0,  3, FieldRule::text, 0, "ZTI"},
    {"container version", 3,  1, FieldRule::fill, 0x01},
    {"sector size",       4,  2, FieldRule::le16, kSectorSize},
    {"sector count",      6,  2, FieldRule::le16, kRawDiskSectors},
    {"first payload sector", 8, 2, FieldRule::le16, kPayloadFirstSector},
    {"data length",       10, 4, FieldRule::le32, kRawDiskSize},
    {"reserved",          14, 2, FieldRule::fill, 0x00},
}};
// clang-format on
inline constexpr std::size_t kTestHeaderSize = 16;
inline constexpr std::size_t kTestImageSize = kTestHeaderSize + kRawDiskSize;
static_assert(fields_tile(kTestHeaderFields, kTestHeaderSize));
static_assert(kTestImageSize == 24'592);

// The container's layout: sector k behind the header at 16 + k * 256.
constexpr std::size_t test_sector_data_offset(std::size_t k) {
    return kTestHeaderSize + k * kSectorSize;
}

constexpr Location test_locate(std::size_t at) {
    if (at < kTestHeaderSize) return field_location(Area::header, kTestHeaderFields, at);
    const std::size_t data = at - kTestHeaderSize;
    return sector_data_location(data / kSectorSize, data % kSectorSize, Area::sector);
}

// Makes the container from the boot track and the payload: its header,
// then the raw image's bytes.
inline void compose_test_image(const ImageSources& sources, std::span<std::uint8_t> image) {
    put_fields(kTestHeaderFields, image.first(kTestHeaderSize), {});
    compose_raw_disk(*sources.boot_track, sources.payload,
                     image.subspan<kTestHeaderSize, kRawDiskSize>());
}

}  // namespace zolvane
