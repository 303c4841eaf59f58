#include "checks/disk_map.hpp"

#include <algorithm>
#include <vector>

#include "media/sectors_read.hpp"

namespace zolvane {

namespace {

SectorMark layout_mark(std::size_t k) {
    if (k < kPayloadFirstSector) return SectorMark::boot;
    if (k < kRawDiskSectors) return SectorMark::payload;
    return SectorMark::fill;
}

bool same_bytes(std::span<const std::uint8_t> a, std::size_t a_at, std::span<const std::uint8_t> b,
                std::size_t b_at, std::size_t length) {
    return a_at + length <= a.size() && b_at + length <= b.size() &&
           std::equal(a.begin() + static_cast<std::ptrdiff_t>(a_at),
                      a.begin() + static_cast<std::ptrdiff_t>(a_at + length),
                      b.begin() + static_cast<std::ptrdiff_t>(b_at));
}

// The file offsets of the headers of the sectors that a reader found, in
// order.
std::vector<std::size_t> headers_found(const SectorsAsRead& read) {
    std::vector<std::size_t> offsets;
    for (std::size_t k = 0; k < kDiskSectors; ++k) {
        if (read.found[k] != 0) offsets.push_back(read.header_offset[k]);
    }
    std::ranges::sort(offsets);
    return offsets;
}

}  // namespace

DiskMap disk_map(ImageKind kind, std::span<const std::uint8_t> held,
                 std::span<const std::uint8_t> made) {
    DiskMap map;
    map.kind = kind;
    map.compared = !made.empty();
    static SectorsAsRead read;
    static SectorsAsRead made_read;
    read_sectors(kind, held, read);
    read_sectors(kind, made, made_read);
    const ImageFormat& format = image_format(kind);
    const std::vector<std::size_t> headers = headers_found(read);
    for (std::size_t k = 0; k < kDiskSectors; ++k) {
        SectorMark& mark = map.sectors[k];
        mark = layout_mark(k);
        if (read.found[k] == 0) {
            if (!format.sector_headers) {
                // Past the sectors the file holds lies the disk's empty rest.
                if (k < format.sectors.end) mark = SectorMark::missing;
                continue;
            }
            // Where the tool puts its header lies one that a reader takes
            // for no sector of the disk: changed, rather than cut out.
            const std::size_t place = made_read.header_offset[k];
            const bool changed = made_read.found[k] != 0 &&
                                 place + kD88SectorHeaderSize <= held.size() &&
                                 !std::ranges::binary_search(headers, place);
            mark = changed ? SectorMark::header_differs : SectorMark::missing;
            continue;
        }
        // The made image lacks only the sectors its format leaves out.
        if (made_read.found[k] == 0) continue;
        if (format.sector_headers &&
            !same_bytes(held, read.header_offset[k], made, made_read.header_offset[k],
                        kD88SectorHeaderSize)) {
            mark = SectorMark::header_differs;
        } else if (!same_bytes(held, read.data_offset[k], made, made_read.data_offset[k],
                               kSectorSize)) {
            mark = SectorMark::differs;
        }
    }
    return map;
}

}  // namespace zolvane
