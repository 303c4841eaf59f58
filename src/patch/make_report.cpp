/*
 * Puts the findings about an image or a screen view into English and picks the exit status from
 * them. report_made is the path for an image: it warns first about layout, then places outside the
 * payload, then payload sectors that were not read, then an unlikely number of differences, and
 * ends with the summary. The word builders below it only return strings, and the two report
 * functions pass these to the printing helpers. report_screen_made needs the summary alone. No
 * state is kept between calls; what is passed in must already be complete, since nothing here
 * reads an image or makes a record.
 */
#include "patch/make_report.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "layout/disk_geometry.hpp"
#include "layout/working_storage.hpp"
#include "media/d88_format.hpp"
#include "media/image_places.hpp"
#include "patch/diagnostic_line.hpp"
#include "patch/image_recognition.hpp"
#include "patch/say.hpp"
#include "words/place_words.hpp"
#include "words/printed.hpp"

namespace zolvane {

namespace {

constexpr int kReproduced = 0;
constexpr int kOutsideRemains = 1;
// These limits count ranges, not sectors or cells, so one long run takes a single place in the
// list.
constexpr std::size_t kListedSectorRanges = 8;
constexpr std::size_t kListedCellRanges = 4;

using CellMarks = std::array<bool, kScreenCells>;

// "track 2, records 1-16; track 5, record 3", ranges that never run across
// a track, at most eight and a count of the rest.
std::string sector_ranges(const SectorMarks& sectors) {
    const std::vector<RecordRange> ranges = sector_ranges_of(sectors);
    std::string words;
    for (std::size_t i = 0; i < ranges.size() && i < kListedSectorRanges; ++i) {
        words += (i == 0 ? "" : "; ") + sector_range_words(ranges[i]);
    }
    // Ten ranges print the first eight and then " and 2 more".
    if (ranges.size() > kListedSectorRanges)
        words += printed(" and %zu more", ranges.size() - kListedSectorRanges);
    return words;
}

// "; characters of 2 screen cells: cells 5-6 (row 0, columns 5-6)", cell
// ranges that never run across a row; empty for none.
std::string cell_ranges(const CellMarks& cells, const char* what) {
    // Counts cells, while the list below counts ranges: cells 5 and 6 side by side are "2 screen
    // cells" but one range.
    const auto changed = static_cast<std::size_t>(std::ranges::count(cells, true));
    if (changed == 0) return {};
    std::string words = printed("; %s of ", what) + counted(changed, "screen cell") + ": ";
    std::size_t ranges = 0;
    for (std::size_t c = 0; c < kScreenCells; ++c) {
        if (!cells[c]) continue;
        std::size_t last = c;
        // Equal quotients mean the same row, so a run of marked cells that goes on into the next
        // row is split there. The bound is tested first, which keeps cells[last + 1] inside the
        // array.
        while (last + 1 < kScreenCells && cells[last + 1] &&
               (last + 1) / kScreenColumns == c / kScreenColumns) {
            ++last;
        }
        // The counter goes up for ranges past the limit too, because the count of the rest is
        // taken from it. It is already 1 when the first range is worded, hence no comma there.
        if (ranges++ < kListedCellRanges) words += (ranges == 1 ? "" : ", ") + cell_words(c, last);
        // The loop's own step then moves on to the cell after the range: with cells 5-6 marked,
        // the scan resumes at 7.
        c = last;
    }
    if (ranges > kListedCellRanges) words += printed(" and %zu more", ranges - kListedCellRanges);
    return words;
}

// "track 3" or "track 3, side 1": what D88 track table entry `entry` stands for.
std::string entry_words(std::size_t entry) {
    // Entries run side by side within a track: with two sides, entry 7 is 7 / 2 = track 3 and 7 %
    // 2 = side 1. Side 0 goes unsaid.
    const std::size_t side = entry % kD88Sides;
    return printed("track %zu", entry / kD88Sides) +
           (side != 0 ? printed(", side %zu", side) : std::string());
}

// Says warning `text` about image `name` on standard error.
void warn(const char* name, const std::string& text) {
    say_diagnostic({name, Severity::warning, text});
}

// The summary's last line: what the records of `payload` change in
// `where`, the payload or the screen.
void say_records(const char* name, const FoundRecords& payload, const char* where) {
    // `where` is used only when there are no records; otherwise changed_words names the sectors
    // and cells by comparing the two payloads again.
    const PayloadRecords& records = payload.records;
    if (records.records == 0) {
        say("%s: no differences in the %s\n", name, where);
    } else {
        say("%s: %zu record%s, %zu bytes, for %zu differing payload byte%s in %s\n", name,
            records.records, records.records == 1 ? "" : "s", records.size, records.differing,
            records.differing == 1 ? "" : "s", changed_words(payload.base, payload.wanted).c_str());
    }
}

}  // namespace

// Works in two steps: the first switch returns for every kind of difference except `differs`,
// which goes on to be worded by its area. The place must lie outside the payload, as the last
// return takes any sector from the payload's first onwards to be beyond the raw image.
std::string outside_words(const OutsideDifference& place) {
    const std::string bytes =
        place.bytes == 1 ? std::string("1 byte differs") : printed("%zu bytes differ", place.bytes);
    const std::string sectors =
        sector_range_words({place.track, place.first_record, place.last_record});
    // Chooses "it" or "them" by the number of records, not of bytes.
    const bool one = place.first_record == place.last_record;
    switch (place.difference) {
        case DifferenceKind::differs:
            break;
        case DifferenceKind::missing:
            return sectors +
                   printed(": missing; no patch record can carry %s", one ? "it" : "them");
        case DifferenceKind::twice:
            return sectors +
                   printed(": found twice; no patch record can carry %s", one ? "it" : "them");
        case DifferenceKind::astray:
            // The parenthesis opened at the end of this piece is closed by the piece after
            // entry_words.
            return sectors +
                   printed(" (from byte %zu): under the track table's entry %zu (",
                           place.first_offset, place.entry) +
                   entry_words(place.entry) +
                   printed("), where no reader looks for %s; no patch record can carry %s",
                           one ? "it" : "them", one ? "it" : "them");
        // Side 0 and the usual size code are left out, so only what sets the sector apart from the
        // tool's own is named.
        case DifferenceKind::other_disk:
            return printed("track %d, ", place.track) +
                   (place.head != 0 ? printed("side %d, ", place.head) : std::string()) +
                   record_words(place.first_record, place.last_record) +
                   (place.size_code != kSizeCode ? printed(", N %d", place.size_code)
                                                 : std::string()) +
                   printed(
                       " (not on the disk zolvane-images writes): %zu bytes; no patch "
                       "record can carry them",
                       place.bytes);
        case DifferenceKind::after_end:
            return printed("after the image's end, from byte %zu: ", place.first_offset) +
                   counted(place.bytes, "byte") +
                   printed("; no patch record can carry %s", place.bytes == 1 ? "it" : "them");
    }
    switch (place.area) {
        // `field` is followed for this area alone, and must be set here.
        case Area::header:
            return printed("header, %s: ", place.field->name) + bytes +
                   printed(" (from byte %zu); no patch record can carry it", place.first_offset);
        case Area::sector_header:
            return sectors + ", sector headers: " + bytes + "; no patch record can carry them";
        default:
            break;
    }
    // Sectors before the payload's first one are the boot track.
    if (sector_index(place.track, place.first_record) < kPayloadFirstSector) {
        return sectors + " (the boot track): " + bytes +
               "; the boot track comes from loader.bin, not from a patch record";
    }
    return sectors + " (beyond the raw image, filled with 0xFF): " + bytes +
           "; no patch record can carry them";
}

// Meant for an image already known not to be in the tool's layout: the closing fallback states a
// difference even where none was counted.
std::string layout_words(ImageKind kind, std::size_t size, const SectorsFound& read) {
    const ImageFormat& format = image_format(kind);
    const std::size_t tool_size = format.size;
    if (!format.sector_headers) {  // where the layout puts each sector: only its size differs
        return printed("%zu bytes%s, where it writes %zu", size,
                       other_size_words(kind, size).c_str(), tool_size);
    }
    std::size_t elsewhere = 0;
    std::size_t missing = 0;
    std::size_t astray = 0;
    std::size_t twice = 0;
    for (std::size_t k = 0; k < kDiskSectors; ++k) {
        // The four tests exclude one another, so a sector adds to one count at most, and to none
        // when it is found once at its expected offset. A sector not found but astray twice still
        // adds one to `astray`.
        if (read.found[k] == 1 && read.header_offset[k] != d88_record_offset(k)) ++elsewhere;
        if (read.found[k] == 0 && read.astray[k] > 0) ++astray;
        if (read.found[k] == 0 && read.astray[k] == 0) ++missing;
        if (read.found[k] > 1) ++twice;
    }
    std::string words;
    // Joins the facts with commas, in the order of the calls below.
    const auto fact = [&words](const std::string& text) {
        words += (words.empty() ? "" : ", ") + text;
    };
    if (size != tool_size) fact(printed("%zu bytes, where it writes %zu", size, tool_size));
    if (read.sectors != kDiskSectors) {
        fact(printed("%zu sectors, where it writes %d", read.sectors, kDiskSectors));
    }
    if (elsewhere > 0) {
        fact(printed("%zu sector%s elsewhere than it puts %s", elsewhere,
                     elsewhere == 1 ? " stands" : "s stand", elsewhere == 1 ? "it" : "them"));
    }
    if (missing > 0) fact(printed("%zu of the disk's sectors missing", missing));
    if (astray > 0) {
        fact(printed("%zu only under another track's entry of the track table", astray));
    }
    if (twice > 0) fact(printed("%zu found twice", twice));
    // Sizes, sector count and positions all agree, so what is left to differ is the track table.
    if (words.empty()) fact("its track table lists its tracks in another order");
    return words;
}

// Sorts sectors as layout_words does, so no sector is named under two reasons. Only the payload's
// part of the raw image is looked at; a sector found exactly once is never marked.
std::string unread_payload_words(const SectorsFound& read, Unread why) {
    SectorMarks marks{};
    for (std::size_t k = kPayloadFirstSector; k < kRawDiskSectors; ++k) {
        const bool astray = read.found[k] == 0 && read.astray[k] > 0;
        switch (why) {
            case Unread::missing:
                marks[k] = read.found[k] == 0 && !astray;
                break;
            case Unread::astray:
                marks[k] = astray;
                break;
            case Unread::twice:
                marks[k] = read.found[k] > 1;
                break;
        }
    }
    return sector_ranges(marks);
}

// Compares whole sectors first and looks at single bytes only in those that differ. The payload
// size must be a multiple of the sector size, or the last comparison would run past the end. Equal
// payloads give an empty string.
std::string changed_words(const Payload& base, const Payload& wanted) {
    SectorMarks sectors{};
    CellMarks characters{};
    CellMarks attributes{};
    for (std::size_t p = 0; p < kPayloadSize; p += kSectorSize) {
        if (std::memcmp(base.data() + p, wanted.data() + p, kSectorSize) == 0) continue;
        // Payload offsets start at the payload's first sector, not at the disk's: p = 2 *
        // kSectorSize marks kPayloadFirstSector + 2.
        sectors[kPayloadFirstSector + p / kSectorSize] = true;
        // Only the screen's bytes are told one by one.
        for (std::size_t q = std::max(p, kTextScreenPayloadOffset); q < p + kSectorSize; ++q) {
            // Gives nothing for a byte that belongs to no screen cell; such a byte shows only in
            // its sector's range.
            const std::optional<ScreenByte> screen = finished_screen_byte(q);
            if (screen && base[q] != wanted[q]) {
                (screen->attribute ? attributes : characters)[screen->cell] = true;
            }
        }
    }
    return sector_ranges(sectors) + cell_ranges(characters, "characters") +
           cell_ranges(attributes, "attributes");
}

int report_made(const char* name, ImageKind kind, std::size_t size, const ImageRecords& found) {
    const SectorsFound& read = found.read;
    const OutsideDifferences& outside = found.outside;
    const FoundRecords& payload = found.payload;
    if (!read.in_tool_layout) {
        warn(name, "not laid out as zolvane-images writes it: " + layout_words(kind, size, read) +
                       "; the payload is taken where a reader finds it");
    }
    // `places` counts all differences, `listed` holds only the first kListedPlaces, so both bounds
    // are needed.
    for (std::size_t i = 0; i < outside.places && i < kListedPlaces; ++i) {
        warn(name, outside_words(outside.listed[i]));
    }
    if (outside.places > kListedPlaces) {
        warn(name, printed("and %zu more places outside the payload differ",
                           outside.places - kListedPlaces));
    }
    const std::string missing = unread_payload_words(read, Unread::missing);
    const std::string astray = unread_payload_words(read, Unread::astray);
    const std::string twice = unread_payload_words(read, Unread::twice);
    // Each pair is the sectors and then the reason, the reverse of the order in which the message
    // prints them.
    for (const auto& [sectors, how] :
         {std::pair{missing, "missing"},
          std::pair{astray, "only under another track's entry of the track table"},
          std::pair{twice, "found twice"}}) {
        if (sectors.empty()) continue;
        warn(name,
             printed("payload sectors %s: %s; no records are made for them", how, sectors.c_str()));
    }
    const PayloadRecords& records = payload.records;
    // Exactly half does not warn. The warning leaves the exit status alone.
    if (records.differing > kMostDifferingBytes) {
        warn(name, printed("%zu of the %zu payload bytes differ: %s may not come from these "
                           "inputs (another directory, another version of the program); the "
                           "records are made all the same",
                           records.differing, kPayloadSize, name));
    }
    say_records(name, payload, "payload");
    // The layout counts as well: a payload read without trouble from an image laid out differently
    // still gives 1, since the records cannot bring that layout back. The number of differing
    // payload bytes plays no part.
    const bool whole = read.in_tool_layout && outside.places == 0 && missing.empty() &&
                       astray.empty() && twice.empty();
    return whole ? kReproduced : kOutsideRemains;
}

// A view brings no layout or outside places to check, so nothing here can lead to status 1, and a
// screen without differences gives 0 too.
int report_screen_made(const char* name, const FoundRecords& found) {
    say_records(name, found, "screen");
    return kReproduced;
}

}  // namespace zolvane
