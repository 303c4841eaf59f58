/*
 * Works out what lies at a file offset of an image and puts it into words. The layout's answer
 * fills a FindingPlace in stages: the area and field, then the sector's track and record, then the
 * payload offset and screen cell. The words are made later from that place alone, so the case for
 * an area relies on the optional values that were set for it.
 */
#include "checks/places.hpp"

#include "media/image_places.hpp"
#include "words/place_words.hpp"
#include "words/printed.hpp"

namespace zolvane {

namespace {

// The cell stays unset for a payload byte outside the screen, and place_words() then leaves the
// screen part out.
void set_payload_offset(FindingPlace& place, std::size_t payload_offset) {
    place.payload_offset = payload_offset;
    if (const std::optional<ScreenByte> screen = finished_screen_byte(payload_offset)) {
        place.attribute = screen->attribute;
        place.cell = static_cast<int>(screen->cell);
    }
}

// Track and record of disk sector `sector`, in disk order.
void set_sector(FindingPlace& place, std::size_t sector) {
    const SectorAddress address = sector_address(sector);
    place.track = address.track;
    place.record = address.record;
}

// "track 1, record 2", the sector the place lies in.
std::string sector_words(const FindingPlace& place) {
    // The record is given as both ends of the range, so the words name one sector. Track and
    // record are read unchecked and must be set.
    return sector_range_words({*place.track, *place.record, *place.record});
}

}  // namespace

FindingPlace image_place(ImageKind kind, std::uint64_t offset) {
    const Location at = locate_offset(kind, offset);
    FindingPlace place;
    place.offset = offset;
    place.area = at.area;
    switch (at.area) {
        case Area::header:
            place.field = at.field->name;
            place.field_alone = image_format(kind).fields_named_alone;
            // The division drops the byte within the entry: with entries of 4 bytes, field bytes 4
            // to 7 all give entry 1.
            if (at.field->rule == FieldRule::le32_table) {
                place.entry = static_cast<int>(at.field_byte / kD88TrackTableEntrySize);
            }
            // A header byte gets no sector, payload offset or screen cell, so its words end with
            // the field or the table entry.
            return place;
        case Area::sector_header:
            place.field = at.field->name;
            break;
        case Area::file:
        case Area::payload:
        case Area::sector:
        case Area::sector_data:
            break;
        case Area::beyond:
            return place;
    }
    if (at.sector) {
        set_sector(place, *at.sector);
        place.byte = at.sector_byte;
    }
    if (at.payload_offset) set_payload_offset(place, *at.payload_offset);
    return place;
}

FindingPlace end_place(std::uint64_t size, std::uint64_t image_size) {
    FindingPlace place;
    // The smaller size serves both cases: a file of 100 bytes for an image of 120 gives 100, one
    // of 130 gives 120.
    place.offset = size < image_size ? size : image_size;
    place.area = Area::file;
    return place;
}

std::string place_words(const FindingPlace& place) {
    if (place.area == Area::file) return {};
    std::string words;
    switch (place.area) {
        case Area::file:
            break;
        case Area::header:
            // Entries run through the sides of a cylinder before the next cylinder: with two
            // sides, entry 5 is cylinder 2, side 1. A cylinder from kTracks on is not called a
            // track.
            if (place.entry) {
                const int cylinder = *place.entry / kD88Sides;
                const int side = *place.entry % kD88Sides;
                words = cylinder < kTracks ? printed("track %d", cylinder)
                                           : printed("cylinder %d", cylinder);
                if (side != 0) words += printed(", side %d", side);
                words = printed("header, track table entry %d: ", *place.entry) + words;
            } else if (place.field_alone) {
                words = place.field;
            } else {
                words = "header, " + place.field;
            }
            break;
        case Area::payload:
            break;
        case Area::sector:
            words = sector_words(place) +
                    printed(", byte %llu", static_cast<unsigned long long>(*place.byte));
            break;
        case Area::sector_header:
            words = sector_words(place) + ", sector header, " + place.field;
            break;
        case Area::sector_data:
            words = sector_words(place);
            // image_place() leaves these two unset; whoever finds another ID in the sector's
            // header has to add them before the words are made.
            if (place.header_track && place.header_record) {
                words += " (its header: " +
                         sector_range_words(
                             {*place.header_track, *place.header_record, *place.header_record}) +
                         ")";
            }
            words += printed(", data byte %llu", static_cast<unsigned long long>(*place.byte));
            break;
        case Area::beyond:
            words = "beyond the image";
            break;
    }
    // A payload area has no words of its own so far, so the separator is left out and the text
    // starts with the payload offset.
    if (place.payload_offset) {
        if (!words.empty()) words += "; ";
        words +=
            printed("payload 0x%04llX", static_cast<unsigned long long>(*place.payload_offset));
    }
    // Cells count along the rows: with 40 to a row, cell 85 is row 2, column 5, both from zero.
    if (place.cell) {
        const int cell = *place.cell;
        words += printed("; screen cell %d, row %d, column %d, %s", cell,
                         cell / static_cast<int>(kScreenColumns),
                         cell % static_cast<int>(kScreenColumns),
                         place.attribute ? "attribute" : "code");
    }
    return printed("byte %llu (", static_cast<unsigned long long>(place.offset)) + words + ")";
}

}  // namespace zolvane
