// Where things lie in each image: payload byte p, the data of disk sector
// k, and what any file offset holds.
//
// The payload is disk sectors 16-95 (tracks 1-5), payload byte p being byte
// p % 256 of sector 16 + p / 256. The tape holds those sectors alone, one
// after another behind its header; the raw image holds sectors 0-95, the
// D88 image all 640, each behind its sector header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "layout/disk_geometry.hpp"
#include "layout/working_storage.hpp"
#include "media/d88_format.hpp"
#include "media/field_table.hpp"
#include "media/image_kind.hpp"
#include "media/raw_format.hpp"
#include "media/tape_format.hpp"

namespace zolvane {

// The disk sectors an image holds: `first` to `end` - 1, in disk order.
struct SectorRun {
    std::size_t first;
    std::size_t end;
};

constexpr SectorRun sectors_held(ImageKind kind) {
    switch (kind) {
        case ImageKind::tape:
            return {kPayloadFirstSector, kRawDiskSectors};
        case ImageKind::raw:
            return {0, kRawDiskSectors};
        case ImageKind::d88:
            break;
    }
    return {0, kDiskSectors};
}

// File offset of the first of the 256 data bytes of disk sector `k`, one
// of the sectors the image holds.
constexpr std::size_t sector_data_offset(ImageKind kind, std::size_t k) {
    switch (kind) {
        case ImageKind::tape:
            return kTapeHeaderSize + (k - kPayloadFirstSector) * kSectorSize;
        case ImageKind::raw:
            return k * kSectorSize;
        case ImageKind::d88:
            break;
    }
    return d88_record_offset(k) + kD88SectorHeaderSize;
}

// File offset of payload byte `p` (0-20,479).
constexpr std::size_t payload_file_offset(ImageKind kind, std::size_t p) {
    return sector_data_offset(kind, kPayloadFirstSector + p / kSectorSize) + p % kSectorSize;
}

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

// Byte `byte` of the data of disk sector `k`.
constexpr Location sector_data_location(std::size_t k, std::size_t byte) {
    Location location{Holds::empty_sector};
    location.sector = k;
    location.sector_byte = byte;
    if (k < kPayloadFirstSector) {
        location.holds = Holds::boot_track;
        const std::size_t at = k * kSectorSize + byte;
        location.field = &field_at(kBootTrackFields, at);
        location.field_byte = at - location.field->offset;
    } else if (k < kRawDiskSectors) {
        location.holds = Holds::payload;
        location.payload_offset = (k - kPayloadFirstSector) * kSectorSize + byte;
    }
    return location;
}

// What file offset `offset` of an image of kind `kind` holds.
constexpr Location locate_offset(ImageKind kind, std::uint64_t offset) {
    if (offset >= image_format(kind).size) return {Holds::beyond};
    const auto at = static_cast<std::size_t>(offset);  // within the image
    switch (kind) {
        case ImageKind::tape:
            if (at >= kTapeHeaderSize) {
                Location location{Holds::payload};
                location.payload_offset = at - kTapeHeaderSize;
                return location;
            }
            break;
        case ImageKind::raw:
            return sector_data_location(at / kSectorSize, at % kSectorSize);
        case ImageKind::d88:
            if (at >= kD88HeaderSize) {
                const std::size_t k = (at - kD88HeaderSize) / kD88SectorRecordSize;
                const std::size_t in_record = (at - kD88HeaderSize) % kD88SectorRecordSize;
                if (in_record >= kD88SectorHeaderSize) {
                    return sector_data_location(k, in_record - kD88SectorHeaderSize);
                }
                Location location{Holds::sector_header};
                location.field = &field_at(kD88SectorHeaderFields, in_record);
                location.field_byte = in_record - location.field->offset;
                location.sector = k;
                location.sector_byte = in_record;
                return location;
            }
            break;
    }
    Location location{Holds::header};
    location.field = &field_at(image_format(kind).fields, at);
    location.field_byte = at - location.field->offset;
    return location;
}

}  // namespace zolvane
