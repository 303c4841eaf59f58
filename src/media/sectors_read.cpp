/*
 * Finds where each disk sector's data lies in an image and records it in a SectorsFound. An image
 * with sector headers is walked record by record, since its records may lie anywhere; any other is
 * stepped through at the offsets its format gives. payload_sector_as_read then cuts one sector's
 * data out by that record, so it must be given the same image that read_sectors was.
 */
#include "media/sectors_read.hpp"

#include <algorithm>

#include "media/d88_walk.hpp"
#include "media/image_places.hpp"

namespace zolvane {

namespace {

// The count stops at 2, so repeated sectors cannot wrap the byte.
void found_at(SectorsFound& read, std::size_t k, std::size_t data, std::size_t header) {
    if (read.found[k] == 0) {
        read.data_offset[k] = data;
        read.header_offset[k] = header;
    }
    read.found[k] = static_cast<std::uint8_t>(std::min(read.found[k] + 1, 2));
}

void read_d88(std::span<const std::uint8_t> image, SectorsFound& read) {
    read.end = std::min(image.size(), kD88HeaderSize);
    read.in_tool_layout = image.size() == kD88ImageSize;
    D88Walk walk;
    std::size_t walked = 0;
    while (const std::optional<D88Sector> sector = next_d88_sector(image, walk)) {
        const std::size_t data = sector->header_offset + kD88SectorHeaderSize;
        // The maximum keeps the end from moving back when a record lies before one already walked.
        read.end = std::max(read.end, sector->whole ? data + sector->data_size : image.size());
        const std::optional<std::size_t> k = disk_sector_of(*sector);
        // An empty `k` is unequal to every number, so a sector of no known place on the disk also
        // clears the flag.
        if (walked >= kDiskSectors || k != walked || !under_its_entry(*sector) ||
            sector->header_offset != d88_record_offset(walked)) {
            read.in_tool_layout = false;
        }
        ++walked;
        if (k && under_its_entry(*sector)) {
            found_at(read, *k, data, sector->header_offset);
        } else if (k) {
            read.astray[*k] = static_cast<std::uint8_t>(std::min(read.astray[*k] + 1, 2));
        }
    }
    // A walk that ends early, say after 639 sectors all in place, passes every test in the loop
    // and is caught only here.
    if (walked != kDiskSectors) read.in_tool_layout = false;
    read.sectors = walked;
}

}  // namespace

void read_sectors(ImageKind kind, std::span<const std::uint8_t> image, SectorsFound& read) {
    read = SectorsFound{};
    const ImageFormat& format = image_format(kind);
    if (format.sector_headers) {
        read_d88(image, read);
        return;
    }
    const SectorRun held = format.sectors;
    const std::size_t first_offset = format.sector_data_offset(held.first);
    // As far as the longest geometry of the format reaches: a raw image
    // may hold the whole disk, a tape only its sectors.
    std::size_t last = held.end;
    for (const Geometry& geometry : format.geometries) last = std::max(last, geometry.sectors.end);
    for (std::size_t k = held.first; k < last; ++k) {
        const std::size_t at = format.sector_data_offset(k);
        // A cut-off sector is not counted: 1,000 bytes of a raw image give sectors 0-2 and an end
        // of 768.
        if (image.size() < at + kSectorSize) break;
        found_at(read, k, at, 0);
        read.end = at + kSectorSize;
        ++read.sectors;
    }
    // Without one whole sector only the header counts as read: a tape of 100 bytes ends at 16, one
    // of 10 bytes at 10.
    if (read.end == 0) read.end = std::min(image.size(), first_offset);
    read.in_tool_layout = image.size() == format.size;
}

std::optional<std::span<const std::uint8_t, kSectorSize>> payload_sector_as_read(
    std::span<const std::uint8_t> image, const SectorsFound& read, std::size_t s) {
    const std::size_t k = kPayloadFirstSector + s;
    if (read.found[k] != 1) return std::nullopt;
    return image.subspan(read.data_offset[k]).first<kSectorSize>();
}

}  // namespace zolvane
