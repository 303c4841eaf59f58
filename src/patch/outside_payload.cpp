#include "patch/outside_payload.hpp"

#include <algorithm>
#include <cstring>

#include "media/d88_format.hpp"

namespace zolvane {

namespace {

constexpr std::size_t kSkippedBlock = 256;

void count_place(OutsideDifferences& found, const OutsidePlace& place) {
    if (found.places < kListedPlaces) found.listed[found.places] = place;
    ++found.places;
}

// Whether byte `at` of the place `location` names goes on `place`: the same
// header field, or the same kind of sector, this one or the next on the
// same track.
bool extends(const OutsidePlace& place, const Location& location, int track, int record) {
    if (place.holds != location.holds) return false;
    if (location.holds == Holds::header) return place.field == location.field;
    return place.track == track && (record == place.last_record || record == place.last_record + 1);
}

bool write_protect_set(ImageKind kind, std::size_t at, std::uint8_t value) {
    return kind == ImageKind::d88 && at == kD88WriteProtectOffset && value == kD88WriteProtected;
}

}  // namespace

void find_outside_differences(ImageKind kind, std::span<const std::uint8_t> image,
                              std::span<const std::uint8_t> made, OutsideDifferences& found) {
    found.places = 0;
    found.bytes = 0;
    OutsidePlace current{Holds::beyond};
    const std::size_t size = std::min(image.size(), made.size());
    for (std::size_t at = 0; at < size; ++at) {
        // Blocks that are the same are passed over whole: most of an image is.
        if (at % kSkippedBlock == 0 && at + kSkippedBlock <= size &&
            std::memcmp(image.data() + at, made.data() + at, kSkippedBlock) == 0) {
            at += kSkippedBlock - 1;
            continue;
        }
        if (image[at] == made[at]) continue;
        const Location location = locate_offset(kind, at);
        if (location.holds == Holds::payload) {
            // The rest of the payload's sector (on tape, the rest of the
            // image) is payload too.
            if (!location.sector) break;
            at = sector_data_offset(kind, *location.sector) + kSectorSize - 1;
            continue;
        }
        if (write_protect_set(kind, at, image[at])) continue;
        ++found.bytes;
        int track = 0;
        int record = 0;
        if (location.sector) {
            track = static_cast<int>(*location.sector / kSectorsPerTrack);
            record = static_cast<int>(*location.sector % kSectorsPerTrack) + kFirstRecord;
        }
        if (current.holds != Holds::beyond && extends(current, location, track, record)) {
            ++current.bytes;
            current.last_record = record;
            continue;
        }
        if (current.holds != Holds::beyond) count_place(found, current);
        current = {location.holds,
                   location.holds == Holds::header ? location.field : nullptr,
                   at,
                   1,
                   track,
                   record,
                   record};
    }
    if (current.holds != Holds::beyond) count_place(found, current);
}

}  // namespace zolvane
