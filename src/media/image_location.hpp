// What a byte of an image is, by its file offset: the words every format's
// record uses to say where its payload sectors and its fields lie.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "media/field_table.hpp"

namespace zolvane {

// The disk sectors an image holds: `first` to `end` - 1, in disk order.
struct SectorRun {
    std::size_t first;
    std::size_t end;
};

// The part of a file that a byte or a finding lies in.
enum class Area {
    file,           // the file as a whole: its size
    header,         // a field of the file's header: the tape image's or the D88 image's
    payload,        // the tape image's payload, in no sector
    sector,         // a sector's data in an image without sector headers: the raw image
    sector_header,  // a field of a D88 sector record's header
    sector_data,    // a D88 sector record's data
    beyond,         // nothing: past the end of the image's layout
};

// What a file offset holds: the area it lies in and, in a sector's data,
// a byte of the boot track (a `field` of it, sectors 0-15), of the payload
// (a `payload_offset`), or neither: the 0xFF of a sector beyond the raw
// image.
struct Location {
    Area area;
    const Field* field = nullptr;  // the header, sector header or boot track field
    std::size_t field_byte = 0;    // the byte's place within that field
    std::optional<std::size_t> sector =
        {};                       // the disk sector (0-639) whose header or data holds it
    std::size_t sector_byte = 0;  // the byte's place within that sector header or data
    std::optional<std::size_t> payload_offset = {};
};

// Byte `at` of a region tiled by `fields`, in `area`.
constexpr Location field_location(Area area, std::span<const Field> fields, std::size_t at) {
    Location location{area};
    location.field = &field_at(fields, at);
    location.field_byte = at - location.field->offset;
    return location;
}

}  // namespace zolvane
