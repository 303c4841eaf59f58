#include "checks/places.hpp"

#include "checks/text.hpp"

namespace zolvane {

namespace {

constexpr std::uint64_t kScreenCodes = kTextScreenPayloadOffset + kScreenCells;
constexpr std::uint64_t kScreenEnd = kTextScreenPayloadOffset + kTextScreenSize;

// After rearrangement the attribute area comes first, the codes follow.
void set_payload_offset(Place& place, std::uint64_t payload_offset) {
    place.payload_offset = payload_offset;
    if (payload_offset < kTextScreenPayloadOffset || payload_offset >= kScreenEnd) return;
    place.attribute = payload_offset < kScreenCodes;
    place.cell = static_cast<int>((payload_offset - kTextScreenPayloadOffset) % kScreenCells);
}

// Track and record of disk sector `sector`, in disk order.
void set_sector(Place& place, std::uint64_t sector) {
    place.track = static_cast<int>(sector / kSectorsPerTrack);
    place.record = static_cast<int>(sector % kSectorsPerTrack) + kFirstRecord;
}

const char* sector_header_field(std::uint64_t byte) {
    constexpr const char* kFields[kD88SectorHeaderSize] = {"C",
                                                           "H",
                                                           "R",
                                                           "N",
                                                           "sector count",
                                                           "sector count",
                                                           "density",
                                                           "deleted mark",
                                                           "status",
                                                           "reserved",
                                                           "reserved",
                                                           "reserved",
                                                           "reserved",
                                                           "reserved",
                                                           "data size",
                                                           "data size"};
    return kFields[byte];
}

const char* d88_header_field(std::uint64_t offset) {
    if (offset < kD88NameSize) return "disk name";
    if (offset < kD88WriteProtectOffset) return "reserved";
    if (offset == kD88WriteProtectOffset) return "write protect";
    if (offset == kD88MediaTypeOffset) return "media type";
    if (offset < kD88TrackTableOffset) return "disk size";
    return "track table";
}

}  // namespace

Place tape_place(std::uint64_t offset) {
    Place place;
    place.offset = offset;
    if (offset < kTapeHeaderSize) {
        place.area = Area::header;
        place.field = offset < kTapeMarkSize ? "header mark" : "tape file name";
    } else if (offset < kTapeImageSize) {
        place.area = Area::payload;
        set_payload_offset(place, offset - kTapeHeaderSize);
    } else {
        place.area = Area::beyond;
    }
    return place;
}

Place raw_place(std::uint64_t offset) {
    Place place;
    place.offset = offset;
    if (offset >= kRawDiskSize) {
        place.area = Area::beyond;
        return place;
    }
    place.area = Area::sector;
    set_sector(place, offset / kSectorSize);
    place.byte = offset % kSectorSize;
    if (offset >= kBootTrackSize) set_payload_offset(place, offset - kBootTrackSize);
    return place;
}

Place d88_place(std::uint64_t offset) {
    Place place;
    place.offset = offset;
    if (offset < kD88HeaderSize) {
        place.area = Area::header;
        place.field = d88_header_field(offset);
        if (offset >= kD88TrackTableOffset) {
            place.entry =
                static_cast<int>((offset - kD88TrackTableOffset) / kD88TrackTableEntrySize);
        }
        return place;
    }
    if (offset >= kD88ImageSize) {
        place.area = Area::beyond;
        return place;
    }
    const std::uint64_t k = (offset - kD88HeaderSize) / kD88SectorRecordSize;
    const std::uint64_t in_record = (offset - kD88HeaderSize) % kD88SectorRecordSize;
    set_sector(place, k);
    if (in_record < kD88SectorHeaderSize) {
        place.area = Area::sector_header;
        place.byte = in_record;
        place.field = sector_header_field(in_record);
        return place;
    }
    place.area = Area::sector_data;
    place.byte = in_record - kD88SectorHeaderSize;
    // Records 16-95 hold the payload, as the raw image's sectors do.
    const std::uint64_t raw_offset = k * kSectorSize + *place.byte;
    if (raw_offset >= kBootTrackSize && raw_offset < kRawDiskSize) {
        set_payload_offset(place, raw_offset - kBootTrackSize);
    }
    return place;
}

Place image_place(ImageKind kind, std::uint64_t offset) {
    switch (kind) {
        case ImageKind::tape:
            return tape_place(offset);
        case ImageKind::raw:
            return raw_place(offset);
        case ImageKind::d88:
            break;
    }
    return d88_place(offset);
}

Place end_place(std::uint64_t size, std::uint64_t image_size) {
    Place place;
    place.offset = size < image_size ? size : image_size;
    place.area = Area::file;
    return place;
}

std::string place_words(const Place& place) {
    if (place.area == Area::file) return {};
    std::string words;
    switch (place.area) {
        case Area::file:
            break;
        case Area::header:
            if (place.entry) {
                const int cylinder = *place.entry / kD88Sides;
                const int side = *place.entry % kD88Sides;
                words = cylinder < kTracks ? printed("track %d", cylinder)
                                           : printed("cylinder %d", cylinder);
                if (side != 0) words += printed(", side %d", side);
                words = printed("header, track table entry %d: ", *place.entry) + words;
            } else if (place.field == "header mark" || place.field == "tape file name") {
                words = place.field;
            } else {
                words = "header, " + place.field;
            }
            break;
        case Area::payload:
            break;
        case Area::sector:
            words = printed("track %d, record %d, byte %llu", *place.track, *place.record,
                            static_cast<unsigned long long>(*place.byte));
            break;
        case Area::sector_header:
            words = printed("track %d, record %d, sector header, ", *place.track, *place.record) +
                    place.field;
            break;
        case Area::sector_data:
            words = printed("track %d, record %d, data byte %llu", *place.track, *place.record,
                            static_cast<unsigned long long>(*place.byte));
            break;
        case Area::beyond:
            words = "beyond the image";
            break;
    }
    if (place.payload_offset) {
        if (!words.empty()) words += "; ";
        words +=
            printed("payload 0x%04llX", static_cast<unsigned long long>(*place.payload_offset));
    }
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
