#include "media/d88_image.hpp"

#include <algorithm>

#include "layout/byte_order.hpp"

namespace zolvane {

namespace {

constexpr std::uint8_t kMediaType2D = 0x00;

using D88Header = std::array<std::uint8_t, kD88HeaderSize>;
using SectorHeader = std::array<std::uint8_t, kD88SectorHeaderSize>;

// File offset of a track's first sector record; the whole image is far
// below 4 GiB, so every offset fits the table's 32-bit entries.
constexpr std::uint32_t track_offset(int track) {
    return static_cast<std::uint32_t>(
        d88_record_offset(static_cast<std::size_t>(track) * kSectorsPerTrack));
}

constexpr D88Header make_d88_header() {
    D88Header header{};  // bytes 0-25: no disk name, reserved; 26: not write-protected
    header[kD88MediaTypeOffset] = kMediaType2D;
    put_le32(header, kD88DiskSizeOffset, kD88ImageSize);
    for (int cylinder = 0; cylinder <= kLastTrack; ++cylinder) {
        put_le32(header,
                 kD88TrackTableOffset +
                     kD88TrackTableEntrySize * kD88Sides * static_cast<std::size_t>(cylinder),
                 track_offset(cylinder));
    }
    return header;  // side 1 and cylinders 40-81 stay 0: not on this disk
}

constexpr D88Header kD88Header = make_d88_header();
static_assert(kD88Header[27] == 0x00);
static_assert(kD88Header[28] == 0xB0 && kD88Header[29] == 0xAA && kD88Header[30] == 0x02 &&
              kD88Header[31] == 0x00);                            // 174,768 = 0x2AAB0
static_assert(kD88Header[32] == 0xB0 && kD88Header[33] == 0x02);  // track 0 at 688 = 0x2B0
static_assert(kD88Header[40] == 0xB0 && kD88Header[41] == 0x13);  // track 1 at 5,040 = 0x13B0
static_assert(kD88Header[344] == 0xB0 && kD88Header[345] == 0x99 &&
              kD88Header[346] == 0x02);  // track 39 at 170,416 = 0x299B0

// Everything but C, H, R and N, which are filled in for each sector.
constexpr SectorHeader make_sector_header_template() {
    SectorHeader header{};
    put_le16(header, kSectorCountOffset, kSectorsPerTrack);
    // density 0x00 (double), deleted mark 0x00, status 0x00, reserved bytes 0
    put_le16(header, kDataSizeOffset, kSectorSize);
    return header;
}

constexpr SectorHeader kSectorHeaderTemplate = make_sector_header_template();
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
    std::ranges::copy(kSectorHeaderTemplate, dest.begin());
    dest[0] = static_cast<std::uint8_t>(position.track);
    dest[1] = static_cast<std::uint8_t>(position.head);
    dest[2] = static_cast<std::uint8_t>(position.record);
    dest[3] = static_cast<std::uint8_t>(position.size_code);
}

void compose_d88_image(std::span<const std::uint8_t> sectors,
                       std::span<std::uint8_t, kD88ImageSize> image) {
    std::ranges::copy(kD88Header, image.begin());
    const std::size_t copied = std::min(sectors.size() / kSectorSize, std::size_t{kDiskSectors});
    SectorAddress position{0, 0, kFirstRecord, kSizeCode};
    for (std::size_t k = 0; k < kDiskSectors; ++k) {
        // Fixed sizes, so that each copy and fill is made inline.
        const auto record = image.subspan(d88_record_offset(k)).first<kD88SectorRecordSize>();
        put_sector_header(record.first<kD88SectorHeaderSize>(), position);
        const auto data = record.subspan<kD88SectorHeaderSize, kSectorSize>();
        if (k < copied) {
            std::ranges::copy(sectors.subspan(k * kSectorSize).first<kSectorSize>(), data.begin());
        } else {
            std::ranges::fill(data, kEmptySectorByte);
        }
        advance_sector(position);
    }
}

}  // namespace zolvane
