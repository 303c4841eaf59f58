// Where things lie in each image: payload byte p, the data of disk sector
// k, and what any file offset holds, each as the image's format record
// says.
//
// The payload is disk sectors 16-95 (tracks 1-5), payload byte p being byte
// p % 256 of sector 16 + p / 256. The tape holds those sectors alone, one
// after another behind its header; the raw image holds sectors 0-95, the
// D88 image all 640, each behind its sector header.
#pragma once

#include <cstddef>
#include <cstdint>

#include "layout/disk_geometry.hpp"
#include "layout/working_storage.hpp"
#include "media/image_formats.hpp"
#include "media/image_location.hpp"
#include "media/raw_format.hpp"

namespace zolvane {

constexpr SectorRun sectors_held(ImageKind kind) {
    return image_format(kind).sectors;
}

// File offset of the first of the 256 data bytes of disk sector `k`, one
// of the sectors the image holds.
constexpr std::size_t sector_data_offset(ImageKind kind, std::size_t k) {
    return image_format(kind).sector_data_offset(k);
}

// File offset of payload byte `p` (0-20,479).
constexpr std::size_t payload_file_offset(ImageKind kind, std::size_t p) {
    return sector_data_offset(kind, kPayloadFirstSector + p / kSectorSize) + p % kSectorSize;
}

// What file offset `offset` of an image of kind `kind` holds.
constexpr Location locate_offset(ImageKind kind, std::uint64_t offset) {
    const ImageFormat& format = image_format(kind);
    if (offset >= format.size) return {Area::beyond};
    return format.locate(static_cast<std::size_t>(offset));  // within the image
}

}  // namespace zolvane
