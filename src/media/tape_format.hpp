// The tape image as a format: a header mark, the six-byte tape file name
// "MAIN" and the payload, with no length, address, checksum or trailer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "layout/working_storage.hpp"
#include "media/field_table.hpp"
#include "media/image_location.hpp"
#include "media/raw_format.hpp"

namespace zolvane {

inline constexpr std::uint8_t kTapeMarkByte = 0xD3;

// clang-format off
inline constexpr std::array<Field, 3> kTapeHeaderFields = {{
    {"header mark",    0,  10, FieldRule::fill, kTapeMarkByte},
    {"tape file name", 10, 4,  FieldRule::text, 0, "MAIN"},
    {"tape file name", 14, 2,  FieldRule::fill, 0x00},  // zero bytes, not spaces
}};
// clang-format on

inline constexpr std::size_t kTapeMarkSize = kTapeHeaderFields[0].length;
inline constexpr std::size_t kTapeNameSize =
    kTapeHeaderFields[1].length + kTapeHeaderFields[2].length;
inline constexpr std::size_t kTapeHeaderSize = kTapeMarkSize + kTapeNameSize;
inline constexpr std::size_t kTapeImageSize = kTapeHeaderSize + kPayloadSize;
static_assert(fields_tile(kTapeHeaderFields, kTapeHeaderSize));
static_assert(kTapeHeaderSize == 16);
static_assert(kTapeImageSize == 20'496);

// The tape's layout: the payload's sectors one after another behind the
// header, in no sector of their own.
constexpr std::size_t tape_sector_data_offset(std::size_t k) {
    return kTapeHeaderSize + (k - kPayloadFirstSector) * kSectorSize;
}

constexpr Location tape_locate(std::size_t at) {
    if (at < kTapeHeaderSize) return field_location(Area::header, kTapeHeaderFields, at);
    Location location{Area::payload};
    location.payload_offset = at - kTapeHeaderSize;
    return location;
}

}  // namespace zolvane
