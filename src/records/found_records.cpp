#include "records/found_records.hpp"

#include <cstring>

#include "media/d88_format.hpp"
#include "records/screen_records.hpp"

namespace zolvane {

namespace {

// Whether `image`, a D88 image, holds the header and every sector header
// of `made`, the one the tool writes, where it puts them: a reader then
// walks it as it walks the tool's.
bool lies_as_made(std::span<const std::uint8_t> image, std::span<const std::uint8_t> made) {
    if (image.size() != made.size() ||
        std::memcmp(image.data(), made.data(), kD88HeaderSize) != 0) {
        return false;
    }
    for (std::size_t k = 0; k < kDiskSectors; ++k) {
        const std::size_t at = d88_record_offset(k);
        if (std::memcmp(image.data() + at, made.data() + at, kD88SectorHeaderSize) != 0) {
            return false;
        }
    }
    return true;
}

// The sectors of `image`, a file of `kind`, as read; of a D88 image that
// lies as `made` does, known without the walk through its 640 sector
// headers: every sector once, where the tool puts it.
void read_image_sectors(ImageKind kind, std::span<const std::uint8_t> image,
                        std::span<const std::uint8_t> made, SectorsFound& read) {
    if (!image_format(kind).sector_headers || !lies_as_made(image, made)) {
        read_sectors(kind, image, read);
        return;
    }
    for (std::size_t k = 0; k < kDiskSectors; ++k) {
        read.found[k] = 1;
        read.header_offset[k] = d88_record_offset(k);
        read.data_offset[k] = d88_record_offset(k) + kD88SectorHeaderSize;
        read.astray[k] = 0;
    }
    read.in_tool_layout = true;
    read.sectors = kDiskSectors;
    read.end = image.size();
}

}  // namespace

void find_screen_records(const FinishedScreen& base, const FinishedScreen& wanted,
                         FoundRecords& found) {
    screen_payload(base, found.base);
    screen_payload(wanted, found.wanted);
    make_payload_records(found.base, found.wanted, found.records);
}

void find_image_records(ImageKind kind, std::span<const std::uint8_t> image,
                        std::span<const std::uint8_t> made, ImageRecords& found) {
    read_image_sectors(kind, image, made, found.read);
    take_payload(kind, made, found.payload.base);
    take_payload_as_read(image, found.read, found.payload.base, found.payload.wanted);
    make_payload_records(found.payload.base, found.payload.wanted, found.payload.records);
    if (found.read.in_tool_layout) {
        find_outside_differences(kind, image, made, found.outside);
    } else {
        find_outside_differences_as_read(kind, image, found.read, made, found.outside);
    }
}

}  // namespace zolvane
