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

// The sectors of a D88 image that no reader finds but whose place holds a
// header it takes for none of them: one walked from a track's entry in the
// track table that names a record or size the disk has not, a sector found
// before it, or a sector of another track (whose own entry is another).
// Each such header stands in for one sector missing from its entry's
// track: the first missing after the last one found before it on the walk
// (or else the first missing at all), so that it marks where it stands.
std::array<bool, kDiskSectors> stray_headers(std::span<const std::uint8_t> image,
                                             const SectorsFound& read) {
    std::array<bool, kDiskSectors> strays{};
    std::array<bool, kDiskSectors> seen{};
    D88Walk walk;
    std::size_t entry = kD88TrackTableEntries;  // the entry whose track is walked
    std::size_t after = 0;                      // the record found last on it, or 0
    while (const std::optional<D88Sector> sector = next_d88_sector(image, walk)) {
        if (sector->entry != entry) {
            entry = sector->entry;
            after = 0;
        }
        const std::size_t track = sector->entry / kD88Sides;
        // A sector that the file's end cuts is missing, not changed.
        if (track >= static_cast<std::size_t>(kTracks) || !sector->whole) continue;
        const std::optional<std::size_t> k = disk_sector_of(*sector);
        if (k && under_its_entry(*sector) && !seen[*k]) {
            seen[*k] = true;
            after = sector->record;
            continue;
        }
        const std::size_t first = track * kSectorsPerTrack;
        std::optional<std::size_t> stands_for;
        for (std::size_t j = first; j < first + kSectorsPerTrack && !stands_for; ++j) {
            if (read.found[j] == 0 && !strays[j] && j - first + kFirstRecord > after) {
                stands_for = j;
            }
        }
        for (std::size_t j = first; j < first + kSectorsPerTrack && !stands_for; ++j) {
            if (read.found[j] == 0 && !strays[j]) stands_for = j;
        }
        if (stands_for) strays[*stands_for] = true;
    }
    return strays;
}

// Whether the sectors of `track` all lie at the places the tool gives the
// track's sectors, though some not at their own: the track's records in
// another order, each place holding a whole sector of the track, whose
// header and data a comparison in place finds changed.
bool reordered_in_place(const SectorsFound& read, std::size_t track) {
    std::array<bool, kSectorsPerTrack> taken{};
    bool moved = false;
    const std::size_t first = track * kSectorsPerTrack;
    for (std::size_t k = first; k < first + kSectorsPerTrack; ++k) {
        if (read.found[k] != 1 || read.header_offset[k] < d88_record_offset(first)) return false;
        const std::size_t from = read.header_offset[k] - d88_record_offset(first);
        const std::size_t place = from / kD88SectorRecordSize;
        if (from % kD88SectorRecordSize != 0 || place >= taken.size() || taken[place]) return false;
        taken[place] = true;
        moved = moved || first + place != k;
    }
    return moved;
}

}  // namespace

DiskMap disk_map(ImageKind kind, std::span<const std::uint8_t> held,
                 std::span<const std::uint8_t> made) {
    DiskMap map;
    map.kind = kind;
    map.compared = !made.empty();
    static SectorsFound read;
    static SectorsFound made_read;
    read_sectors(kind, held, read);
    read_sectors(kind, made, made_read);
    const ImageFormat& format = image_format(kind);
    std::array<bool, kDiskSectors> strays{};
    std::array<bool, kTracks> reordered{};
    if (format.sector_headers && map.compared) {
        strays = stray_headers(held, read);
        for (std::size_t t = 0; t < reordered.size(); ++t)
            reordered[t] = reordered_in_place(read, t);
    }
    for (std::size_t k = 0; k < kDiskSectors; ++k) {
        SectorMark& mark = map.sectors[k];
        mark = layout_mark(k);
        if (read.found[k] == 0) {
            if (!format.sector_headers) {
                // Past the sectors the file holds lies the disk's empty rest.
                if (k < format.sectors.end) mark = SectorMark::missing;
                continue;
            }
            // A sector whose header was changed out of a reader's reach, or
            // that stands under another track's entry, rather than cut out.
            mark = map.compared && (strays[k] || read.astray[k] > 0) ? SectorMark::header_differs
                                                                     : SectorMark::missing;
            continue;
        }
        // The made image lacks only the sectors its format leaves out.
        if (made_read.found[k] == 0) continue;
        if (format.sector_headers &&
            (!same_header(held, read.header_offset[k], made, made_read.header_offset[k]) ||
             (reordered[k / kSectorsPerTrack] && read.header_offset[k] != d88_record_offset(k)))) {
            mark = SectorMark::header_differs;
        } else if (!same_bytes(held, read.data_offset[k], made, made_read.data_offset[k],
                               kSectorSize)) {
            mark = SectorMark::differs;
        }
    }
    return map;
}

}  // namespace zolvane
