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

// What a file offset holds.
enum class Holds {
    header,         // a field of the file's header
    sector_header,  // a field of a D88 sector header
    boot_track,     // a byte of the boot track, sectors 0-15
    payload,        // a payload byte
    empty_sector,   // a data byte of a D88 sector beyond the raw image, 0xFF
    beyond,         // nothing: the offset is past the image's end
};

struct Location {
    Holds holds;
    const Field* field = nullptr;  // the header, sector header or boot track field
    std::size_t field_byte = 0;    // the byte's place within that field
    std::optional<std::size_t> sector =
        {};                       // the disk sector (0-639) whose header or data holds it
    std::size_t sector_byte = 0;  // the byte's place within that sector header or data
    std::optional<std::size_t> payload_offset = {};
};

// Byte `at` of a region tiled by `fields`, as what `holds` says.
constexpr Location field_location(Holds holds, std::span<const Field> fields, std::size_t at) {
    Location location{holds};
    location.field = &field_at(fields, at);
    location.field_byte = at - location.field->offset;
    return location;
}

}  // namespace zolvane
