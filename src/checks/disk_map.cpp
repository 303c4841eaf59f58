#include "checks/disk_map.hpp"

#include <algorithm>
#include <optional>

#include "media/d88_walk.hpp"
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

// Whether the sector headers at `at` in `held` and `made_at` in `made` are
// the same but for the count of the track's sectors: a sector cut out of a
// track changes every count on it, and what the count does shows in the
// sectors found.
bool same_header(std::span<const std::uint8_t> held, std::size_t at,
                 std::span<const std::uint8_t> made, std::size_t made_at) {
    constexpr Field kCount = field_named(kD88SectorHeaderFields, "sector count");
    return same_bytes(held, at, made, made_at, kCount.offset) &&
           same_bytes(held, at + kCount.offset + kCount.length, made,
                      made_at + kCount.offset + kCount.length,
                      kD88SectorHeaderSize - kCount.offset - kCount.length);
}

// For each track of a D88 image, how many of the sectors walked from its
// entry in the track table a reader takes for none of the track's own: its
// header names another track, a record or size the disk has not, or a
// sector found before it. Each stands where a sector of the track was, its
// header changed.
std::array<int, kTracks> stray_headers(std::span<const std::uint8_t> image) {
    std::array<int, kTracks> strays{};
    std::array<bool, kDiskSectors> seen{};
    D88Walk walk;
    while (const std::optional<D88Sector> sector = next_d88_sector(image, walk)) {
        const std::size_t track = sector->entry / kD88Sides;
        // A sector that the file's end cuts is missing, not changed.
        if (track >= static_cast<std::size_t>(kTracks) || !sector->whole) continue;
        const std::optional<std::size_t> k = disk_sector_of(*sector);
        if (!k || static_cast<std::size_t>(sector_address(*k).track) != track || seen[*k]) {
            ++strays[track];
        } else {
            seen[*k] = true;
        }
    }
    return strays;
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
    std::array<int, kTracks> strays{};
    if (format.sector_headers && map.compared) strays = stray_headers(held);
    for (std::size_t k = 0; k < kDiskSectors; ++k) {
        SectorMark& mark = map.sectors[k];
        mark = layout_mark(k);
        if (read.found[k] == 0) {
            if (!format.sector_headers) {
                // Past the sectors the file holds lies the disk's empty rest.
                if (k < format.sectors.end) mark = SectorMark::missing;
                continue;
            }
            // A sector of its track whose header was changed out of a
            // reader's reach, rather than cut out.
            int& stray = strays[k / kSectorsPerTrack];
            mark = stray > 0 ? SectorMark::header_differs : SectorMark::missing;
            if (stray > 0) --stray;
            continue;
        }
        // The made image lacks only the sectors its format leaves out.
        if (made_read.found[k] == 0) continue;
        if (format.sector_headers &&
            !same_header(held, read.header_offset[k], made, made_read.header_offset[k])) {
            mark = SectorMark::header_differs;
        } else if (!same_bytes(held, read.data_offset[k], made, made_read.data_offset[k],
                               kSectorSize)) {
            mark = SectorMark::differs;
        }
    }
    return map;
}

}  // namespace zolvane
