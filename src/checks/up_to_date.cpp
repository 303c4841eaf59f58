#include "checks/up_to_date.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "checks/places.hpp"
#include "media/image_places.hpp"
#include "media/sectors_read.hpp"
#include "words/printed.hpp"

namespace zolvane {

namespace {

// Counted in items as worded, so a run of whole tracks takes up one of them.
constexpr std::size_t kListedRanges = 8;

// The sector of the disk that file offset `at` of an image lies in, in its
// header or its data; none for the tape image and the D88 image's header.
std::optional<std::size_t> sector_of(ImageKind kind, std::size_t at) {
    return locate_offset(kind, at).sector;
}

// The place of byte `at` of `held`, an image of `kind`; for the data of a
// D88 sector whose header gives another track or record than its place,
// both.
FindingPlace place_in(ImageKind kind, std::span<const std::uint8_t> held, std::size_t at) {
    FindingPlace place = image_place(kind, at);
    if (place.area != Area::sector_data || !place.track || !place.record) return place;
    const std::size_t header = d88_record_offset(sector_index(*place.track, *place.record));
    if (header + kD88SectorHeaderSize > held.size()) return place;
    const int track = held[header + field_named(kD88SectorHeaderFields, "C").offset];
    const int record = held[header + field_named(kD88SectorHeaderFields, "R").offset];
    if (track != *place.track || record != *place.record) {
        place.header_track = track;
        place.header_record = record;
    }
    return place;
}

bool whole_track(const RecordRange& range) {
    return range.first == kFirstRecord && range.last == kFirstRecord + kSectorsPerTrack - 1;
}

}  // namespace

std::string sector_range_words(const std::vector<RecordRange>& ranges, std::size_t listed) {
    std::vector<std::string> items;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        const RecordRange& range = ranges[i];
        // Whole tracks one after another read as one item.
        std::size_t last = i;
        while (whole_track(ranges[last]) && last + 1 < ranges.size() &&
               whole_track(ranges[last + 1]) && ranges[last + 1].track == ranges[last].track + 1) {
            ++last;
        }
        if (last > i) {
            items.push_back(printed("tracks %d-%d", range.track, ranges[last].track));
            i = last;
        } else {
            items.push_back(sector_range_words(range));
        }
    }
    std::string words;
    for (std::size_t i = 0; i < items.size() && i < listed; ++i) {
        if (i > 0) words += "; ";
        words += items[i];
    }
    if (items.size() > listed) words += printed("; and %zu more", items.size() - listed);
    return words;
}

Check compare_with_made(ImageKind kind, std::span<const std::uint8_t> held, std::uint64_t size,
                        std::span<const std::uint8_t> made) {
    Check check;
    const bool same_size = size == made.size();
    if (same_size && held.size() == made.size() &&
        std::memcmp(held.data(), made.data(), made.size()) == 0) {
        check.summary = "matches its inputs";
        return check;
    }

    const ImageFormat& format = image_format(kind);
    SectorMarks marks{};
    std::uint64_t bytes = 0;
    const auto mark = [&](std::size_t at) {
        const std::optional<std::size_t> sector = sector_of(kind, at);
        if (!sector) {
            // A header's difference is told beside the sectors', where they are told.
            check.header_differs = check.header_differs || in_sectors(format);
        } else {
            marks[*sector] = true;
        }
    };
    const std::size_t common = std::min(held.size(), made.size());
    // A sector's worth at a time, most of which match.
    for (std::size_t block = 0; block < common; block += kSectorSize) {
        const std::size_t end = std::min(common, block + kSectorSize);
        if (std::memcmp(held.data() + block, made.data() + block, end - block) == 0) continue;
        for (std::size_t at = block; at < end; ++at) {
            if (held[at] == made[at]) continue;
            if (users_value_at(format, at, held[at])) continue;
            ++bytes;
            mark(at);
            add_fault(
                check,
                [&] {
                    return Fault{place_in(kind, held, at),
                                 hex_byte(held[at]) + ", the inputs make " + hex_byte(made[at]),
                                 held[at], made[at]};
                },
                kListedDifferences);
        }
    }
    if (held.size() < made.size()) {  // the file ends early: every sector behind its end
        bytes += made.size() - held.size();
        for (std::size_t at = held.size(); at < made.size();) {
            mark(at);
            // On to the next sector: behind this one's data, or the next byte.
            const std::optional<std::size_t> sector = sector_of(kind, at);
            at = sector ? sector_data_offset(kind, *sector) + kSectorSize : at + 1;
        }
        check.result = Result::failed;
        check.fault_count += made.size() - held.size();
        if (check.faults.size() < kListedDifferences) {
            check.faults.push_back(
                {image_place(kind, held.size()),
                 printed("the file ends here, the inputs make %zu bytes", made.size()),
                 {},
                 {}});
        }
    }
    if (bytes == 0 && same_size) {
        check.summary = "matches its inputs";
        return check;
    }

    check.result = Result::failed;
    if (bytes > 0) {
        check.summary = "differs from its inputs in " + counted(bytes, "byte");
        if (in_sectors(format)) {
            check.sector_ranges = sector_ranges_of(marks);
            const auto sectors =
                static_cast<std::uint64_t>(std::count(marks.begin(), marks.end(), true));
            check.differing_sectors = sectors;
            if (sectors > 0) check.summary += " and " + counted(sectors, "sector");
            std::string where = check.header_differs ? "the header" : "";
            if (!check.sector_ranges.empty()) {
                if (!where.empty()) where += "; ";
                where += sector_range_words(check.sector_ranges, kListedRanges);
            }
            if (!where.empty()) check.summary += ": " + where;
        }
    } else if (in_sectors(format)) {
        check.differing_sectors = 0;
    }
    if (!same_size) {
        check.summary += bytes > 0 ? "; " : "differs from its inputs: ";
        check.summary += printed("the file is %llu bytes long, the inputs make %zu",
                                 static_cast<unsigned long long>(size), made.size());
    }
    if (size > made.size() && check.faults.size() < kListedDifferences) {
        check.faults.push_back(
            {image_place(kind, made.size()),
             printed("the file goes on here, the inputs make %zu bytes", made.size()),
             {},
             {}});
    }
    return check;
}

namespace {

// Calls `differing` with the payload offset of each payload byte that
// differs between `image` and `made`, as read, until it gives false.
template <typename Differing>
void each_payload_difference(ImageKind kind, std::span<const std::uint8_t> image,
                             std::span<const std::uint8_t> made, Differing differing) {
    static SectorsFound read;
    static SectorsFound made_read;
    read_sectors(kind, image, read);
    read_sectors(kind, made, made_read);
    for (std::size_t s = 0; s < kPayloadSize / kSectorSize; ++s) {
        const auto held = payload_sector_as_read(image, read, s);
        const auto wanted = payload_sector_as_read(made, made_read, s);
        if (!held || !wanted || std::ranges::equal(*held, *wanted)) continue;
        for (std::size_t b = 0; b < kSectorSize; ++b) {
            if ((*held)[b] != (*wanted)[b] && !differing(s * kSectorSize + b)) return;
        }
    }
}

}  // namespace

bool payload_differs_as_read(ImageKind kind, std::span<const std::uint8_t> image,
                             std::span<const std::uint8_t> made) {
    bool differs = false;
    each_payload_difference(kind, image, made, [&](std::size_t /*p*/) {
        differs = true;
        return false;
    });
    return differs;
}

void count_payload_differences(ImageKind kind, std::span<const std::uint8_t> image,
                               std::span<const std::uint8_t> made,
                               const std::bitset<kProgramImageSize>& written,
                               std::uint64_t& at_written, std::uint64_t& elsewhere) {
    at_written = 0;
    elsewhere = 0;
    each_payload_difference(kind, image, made, [&](std::size_t p) {
        ++(written[kImageHeaderSize + p] ? at_written : elsewhere);
        return true;
    });
}

}  // namespace zolvane
