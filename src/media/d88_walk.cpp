/*
 * Walks the sectors of a D88 image through a cursor that the caller keeps and hands back on each
 * call. While the cursor has sectors left in a track, next_d88_sector decodes the header it stands
 * at and steps past the data; otherwise start_track moves it to the next usable table entry. The
 * last two functions judge a decoded sector by its fields alone, without the image.
 */
#include "media/d88_walk.hpp"

#include "layout/byte_order.hpp"

namespace zolvane {

namespace {

constexpr std::size_t kTrackAt = field_named(kD88SectorHeaderFields, "C").offset;
constexpr std::size_t kHeadAt = field_named(kD88SectorHeaderFields, "H").offset;
constexpr std::size_t kRecordAt = field_named(kD88SectorHeaderFields, "R").offset;
constexpr std::size_t kSizeCodeAt = field_named(kD88SectorHeaderFields, "N").offset;

// Starts the track of the next table entry that holds one; false when no
// entry is left.
bool start_track(std::span<const std::uint8_t> image, D88Walk& walk) {
    while (walk.entry < kD88TrackTableEntries) {
        const std::size_t at = kD88TrackTableOffset + walk.entry * kD88TrackTableEntrySize;
        // Advanced before any check, so a skipped entry is not tried again; the entry in use is
        // thus walk.entry - 1.
        ++walk.entry;
        // Later entries lie further on still, so none of them would fit either.
        if (at + kD88TrackTableEntrySize > image.size()) return false;
        const std::uint32_t offset = get_le32(image.data() + at);
        // The size comparison comes before the subtraction, which is unsigned and would wrap for
        // an offset past the end.
        if (offset < kD88HeaderSize || offset > image.size() ||
            image.size() - offset < kD88SectorHeaderSize) {
            continue;
        }
        walk.at = offset;
        walk.left = get_le16(image.data() + offset + kSectorCountOffset);
        if (walk.left > 0) return true;
    }
    return false;
}

}  // namespace

std::optional<D88Sector> next_d88_sector(std::span<const std::uint8_t> image, D88Walk& walk) {
    while (walk.left == 0 || walk.at > image.size() ||
           image.size() - walk.at < kD88SectorHeaderSize) {
        walk.left = 0;
        if (!start_track(image, walk)) return std::nullopt;
    }
    const std::uint8_t* header = image.data() + walk.at;
    D88Sector sector;
    sector.entry = walk.entry - 1;
    sector.header_offset = walk.at;
    sector.track = header[kTrackAt];
    sector.head = header[kHeadAt];
    sector.record = header[kRecordAt];
    sector.size_code = header[kSizeCodeAt];
    sector.data_size = get_le16(header + kDataSizeOffset);
    const std::size_t data = walk.at + kD88SectorHeaderSize;
    // The loop above made sure the header fits, so data is at most image.size() and the
    // subtraction cannot wrap.
    sector.whole = sector.data_size <= image.size() - data;
    --walk.left;
    if (sector.whole) {
        // With 256 data bytes, a header at 688 is followed by one at 688 + 16 + 256 = 960.
        walk.at = data + sector.data_size;
    } else {
        walk.left = 0;  // the track's end lies past the file's
    }
    return sector;
}

std::optional<std::size_t> disk_sector_of(const D88Sector& sector) {
    // N and the data size are separate header fields that may disagree, so both are tested.
    if (!sector.whole || sector.track > kLastTrack || sector.head != 0 ||
        sector.record < kFirstRecord || sector.record > kLastRecord ||
        sector.size_code != kSizeCode || sector.data_size != kSectorSize) {
        return std::nullopt;
    }
    return sector_index(sector.track, sector.record);
}

bool under_its_entry(const D88Sector& sector) {
    // Track 3, head 1 belongs to entry 3 * 2 + 1 = 7.
    return sector.entry ==
           std::size_t{sector.track} * static_cast<std::size_t>(kD88Sides) + sector.head;
}

}  // namespace zolvane
