#include "records/outside_payload.hpp"

#include <algorithm>
#include <cstring>

#include "media/d88_format.hpp"
#include "media/d88_walk.hpp"

namespace zolvane {

namespace {

constexpr std::size_t kSkippedBlock = 4096;
constexpr std::size_t kSkippedLine = 64;

void count_place(OutsideDifferences& found, const OutsideDifference& place) {
    if (found.places < kListedPlaces) found.listed[found.places] = place;
    ++found.places;
}

// The place being gathered: bytes, or sectors, go onto it while they lie
// in the same place.
struct Gathering {
    OutsideDifference current{};
    bool open = false;
};

// Whether `next` goes on `place`: the same header field, or the same kind
// of sector, this one or the next on the same track.
bool goes_on(const OutsideDifference& place, const OutsideDifference& next) {
    if (place.area != next.area || place.difference != next.difference) return false;
    if (next.difference == DifferenceKind::after_end) return false;
    if (next.area == Area::header) return place.field == next.field;
    return place.track == next.track && place.head == next.head &&
           place.size_code == next.size_code && place.entry == next.entry &&
           (next.first_record == place.last_record || next.first_record == place.last_record + 1);
}

void gather(OutsideDifferences& found, Gathering& gathering, const OutsideDifference& next) {
    found.bytes += next.bytes;
    if (gathering.open && goes_on(gathering.current, next)) {
        gathering.current.bytes += next.bytes;
        gathering.current.last_record = next.last_record;
        return;
    }
    if (gathering.open) count_place(found, gathering.current);
    gathering.current = next;
    gathering.open = true;
}

void end_gathering(OutsideDifferences& found, Gathering& gathering) {
    if (gathering.open) count_place(found, gathering.current);
    gathering.open = false;
}

// A place of sector `k` of the disk.
OutsideDifference sector_difference(Area area, DifferenceKind difference, std::size_t k,
                                    std::size_t bytes) {
    const SectorAddress address = sector_address(k);
    return {area,          difference,     nullptr,        0, bytes,
            address.track, address.record, address.record, 0, kSizeCode};
}

// The first offset from `at` on, below `size`, where `a` and `b` differ;
// `size` for none. Runs that are the same are passed over in blocks, then
// in lines: most of an image is the same.
std::size_t next_difference(const std::uint8_t* a, const std::uint8_t* b, std::size_t at,
                            std::size_t size) {
    for (const std::size_t step : {kSkippedBlock, kSkippedLine}) {
        while (at + step <= size && std::memcmp(a + at, b + at, step) == 0) at += step;
    }
    while (at < size && a[at] == b[at]) ++at;
    return at;
}

// The bytes of `image` and `made` at the same offsets, from the first on,
// as far as both go: each differing byte outside the payload by the place
// the layout of `kind` gives its offset.
void compare_in_place(ImageKind kind, std::span<const std::uint8_t> image,
                      std::span<const std::uint8_t> made, OutsideDifferences& found,
                      Gathering& gathering) {
    const std::size_t size = std::min(image.size(), made.size());
    for (std::size_t at = next_difference(image.data(), made.data(), 0, size); at < size;
         at = next_difference(image.data(), made.data(), at + 1, size)) {
        const Location location = locate_offset(kind, at);
        if (location.payload_offset) {
            // The rest of the payload's sector (on tape, the rest of the
            // image) is payload too.
            if (!location.sector) break;
            at = sector_data_offset(kind, *location.sector) + kSectorSize - 1;
            continue;
        }
        if (users_value_at(image_format(kind), at, image[at])) continue;
        OutsideDifference place =
            location.sector
                ? sector_difference(location.area, DifferenceKind::differs, *location.sector, 1)
                : OutsideDifference{location.area, DifferenceKind::differs, location.field};
        place.first_offset = at;
        place.bytes = 1;
        gather(found, gathering, place);
    }
}

std::size_t differing_bytes(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    if (std::memcmp(a.data(), b.data(), a.size()) == 0) return 0;
    std::size_t count = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) ++count;
    }
    return count;
}

bool in_payload(std::size_t k) {
    return k >= kPayloadFirstSector && k < kRawDiskSectors;
}

// Each sector of the disk that the tool's D88 image holds, found by its ID.
void compare_d88_sectors(std::span<const std::uint8_t> image, const SectorsFound& read,
                         std::span<const std::uint8_t> made, OutsideDifferences& found,
                         Gathering& gathering) {
    constexpr std::size_t kAfterN = kSectorCountOffset;  // the fields after C, H, R and N
    for (std::size_t k = 0; k < kDiskSectors; ++k) {
        if (read.found[k] != 1) {
            // One under another entry is named there, below.
            const bool astray = read.found[k] == 0 && read.astray[k] > 0;
            if (!in_payload(k) && !astray) {
                gather(found, gathering,
                       sector_difference(
                           Area::beyond,
                           read.found[k] == 0 ? DifferenceKind::missing : DifferenceKind::twice, k,
                           0));
            }
            continue;
        }
        const std::size_t header = read.header_offset[k];
        const std::size_t made_header = d88_record_offset(k);
        const std::size_t in_header =
            differing_bytes(image.subspan(header + kAfterN, kD88SectorHeaderSize - kAfterN),
                            made.subspan(made_header + kAfterN, kD88SectorHeaderSize - kAfterN));
        if (in_header > 0) {
            gather(found, gathering,
                   sector_difference(Area::sector_header, DifferenceKind::differs, k, in_header));
        }
        if (in_payload(k)) continue;
        const std::size_t in_data =
            differing_bytes(image.subspan(read.data_offset[k], kSectorSize),
                            made.subspan(made_header + kD88SectorHeaderSize, kSectorSize));
        if (in_data > 0)
            gather(found, gathering,
                   sector_difference(Area::sector_data, DifferenceKind::differs, k, in_data));
    }
    // The sectors of the disk under another entry than their own, and
    // those of another disk, where the tool's image holds nothing.
    D88Walk walk;
    while (const std::optional<D88Sector> sector = next_d88_sector(image, walk)) {
        const bool of_the_disk = disk_sector_of(*sector).has_value();
        if (of_the_disk && under_its_entry(*sector)) continue;
        const std::size_t data = sector->header_offset + kD88SectorHeaderSize;
        const std::size_t bytes =
            kD88SectorHeaderSize + std::min(sector->data_size, image.size() - data);
        gather(found, gathering,
               {Area::beyond, of_the_disk ? DifferenceKind::astray : DifferenceKind::other_disk,
                nullptr, sector->header_offset, bytes, sector->track, sector->record,
                sector->record, sector->head, sector->size_code, of_the_disk ? sector->entry : 0});
    }
}

}  // namespace

void find_outside_differences(ImageKind kind, std::span<const std::uint8_t> image,
                              std::span<const std::uint8_t> made, OutsideDifferences& found) {
    found.places = 0;
    found.bytes = 0;
    Gathering gathering;
    compare_in_place(kind, image, made, found, gathering);
    end_gathering(found, gathering);
}

void find_outside_differences_as_read(ImageKind kind, std::span<const std::uint8_t> image,
                                      const SectorsFound& read, std::span<const std::uint8_t> made,
                                      OutsideDifferences& found) {
    found.places = 0;
    found.bytes = 0;
    Gathering gathering;
    if (image_format(kind).sector_headers) {
        // The header's fields before the disk size stand where they stood.
        compare_in_place(kind, image.first(std::min(image.size(), kD88DiskSizeOffset)),
                         made.first(kD88DiskSizeOffset), found, gathering);
        compare_d88_sectors(image, read, made, found, gathering);
    } else {
        // The tape and the raw image hold what the tool writes at its place.
        compare_in_place(kind, image, made, found, gathering);
        static constexpr std::array<std::uint8_t, kSectorSize> kFill = [] {
            std::array<std::uint8_t, kSectorSize> fill{};
            fill.fill(kEmptySectorByte);
            return fill;
        }();
        for (std::size_t k = sectors_held(kind).end; k < kDiskSectors && read.found[k] == 1; ++k) {
            const std::size_t in_data =
                differing_bytes(image.subspan(read.data_offset[k], kSectorSize), kFill);
            if (in_data > 0) {
                gather(found, gathering,
                       sector_difference(Area::sector, DifferenceKind::differs, k, in_data));
            }
        }
    }
    if (image.size() > read.end) {
        gather(
            found, gathering,
            {Area::beyond, DifferenceKind::after_end, nullptr, read.end, image.size() - read.end});
    }
    end_gathering(found, gathering);
}

}  // namespace zolvane
