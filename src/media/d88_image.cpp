#include "media/d88_image.hpp"

#include <algorithm>

#include "media/field_table.hpp"
#include "media/image_places.hpp"
#include "media/raw_disk.hpp"

namespace zolvane {

namespace {

using D88Header = std::array<std::uint8_t, kD88HeaderSize>;

constexpr D88Header kD88Header = [] {
    D88Header header{};
    put_fields(kD88HeaderFields, header, {});
    return header;
}();
static_assert(kD88Header[27] == 0x00);
static_assert(kD88Header[28] == 0xB0 && kD88Header[29] == 0xAA && kD88Header[30] == 0x02 &&
              kD88Header[31] == 0x00);                            // 174,768 = 0x2AAB0
static_assert(kD88Header[32] == 0xB0 && kD88Header[33] == 0x02);  // track 0 at 688 = 0x2B0
static_assert(kD88Header[40] == 0xB0 && kD88Header[41] == 0x13);  // track 1 at 5,040 = 0x13B0
static_assert(kD88Header[344] == 0xB0 && kD88Header[345] == 0x99 &&
              kD88Header[346] == 0x02);  // track 39 at 170,416 = 0x299B0

// The fields that come from the sector's position, C, H, R and N, are put
// over a template of the others, which are the same in every sector header
// and composed once.
constexpr std::size_t kTrackAt = field_named(kD88SectorHeaderFields, "C").offset;
constexpr std::size_t kHeadAt = field_named(kD88SectorHeaderFields, "H").offset;
constexpr std::size_t kRecordAt = field_named(kD88SectorHeaderFields, "R").offset;
constexpr std::size_t kSizeCodeAt = field_named(kD88SectorHeaderFields, "N").offset;
static_assert(std::ranges::count_if(kD88SectorHeaderFields, from_sector_position) == 4);
static_assert(field_named(kD88SectorHeaderFields, "C").rule == FieldRule::track &&
              field_named(kD88SectorHeaderFields, "H").rule == FieldRule::head &&
              field_named(kD88SectorHeaderFields, "R").rule == FieldRule::record &&
              field_named(kD88SectorHeaderFields, "N").rule == FieldRule::size_code);

constexpr SectorHeader kSectorHeaderTemplate = [] {
    SectorHeader header{};
    put_fields(kD88SectorHeaderFields, header, {});
    return header;
}();
static_assert(kSectorHeaderTemplate[4] == 0x10 && kSectorHeaderTemplate[5] == 0x00);
static_assert(kSectorHeaderTemplate[14] == 0x00 && kSectorHeaderTemplate[15] == 0x01);

}  // namespace

void advance_sector(SectorAddress& position) {
    ++position.record;
    if (position.record > kLastRecord) {
        position.record = kFirstRecord;
        ++position.head;
        if (position.head > kLastHead) {
            position.head = 0;
            ++position.track;
        }
    }
}

void put_sector_header(std::span<std::uint8_t, kD88SectorHeaderSize> dest,
                       const SectorAddress& position) {
    // Byte by byte rather than through the table's rules: this runs for
    // every sector of the disk.
    std::ranges::copy(kSectorHeaderTemplate, dest.begin());
    dest[kTrackAt] = static_cast<std::uint8_t>(position.track);
    dest[kHeadAt] = static_cast<std::uint8_t>(position.head);
    dest[kRecordAt] = static_cast<std::uint8_t>(position.record);
    dest[kSizeCodeAt] = static_cast<std::uint8_t>(position.size_code);
}

void compose_d88_image(std::span<const std::uint8_t> sectors,
                       std::span<std::uint8_t, kD88ImageSize> image) {
    std::ranges::copy(kD88Header, image.begin());
    const std::size_t copied = std::min(sectors.size() / kSectorSize, std::size_t{kDiskSectors});
    SectorAddress position{0, 0, kFirstRecord, kSizeCode};
    for (std::size_t k = 0; k < kDiskSectors; ++k) {
        // Fixed sizes, so that each copy and fill is made inline.
        put_sector_header(image.subspan(d88_record_offset(k)).first<kD88SectorHeaderSize>(),
                          position);
        const auto data = image.subspan(sector_data_offset(ImageKind::d88, k)).first<kSectorSize>();
        if (k < copied) {
            std::ranges::copy(sectors.subspan(k * kSectorSize).first<kSectorSize>(), data.begin());
        } else {
            std::ranges::fill(data, kEmptySectorByte);
        }
        advance_sector(position);
    }
}

void compose_d88_disk(BootTrackView boot_track, PayloadView payload,
                      std::span<std::uint8_t, kD88ImageSize> image) {
    // In static storage, as the images are.
    static RawDisk raw;
    compose_raw_disk(boot_track, payload, raw);
    compose_d88_image(raw, image);
}

}  // namespace zolvane
