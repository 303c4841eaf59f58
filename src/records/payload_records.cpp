#include "records/payload_records.hpp"

#include <algorithm>
#include <cstring>

#include "layout/byte_order.hpp"
#include "media/image_places.hpp"

namespace zolvane {

void take_payload(ImageKind kind, std::span<const std::uint8_t> image, Payload& payload) {
    // Sector by sector: each holds 256 payload bytes in one piece.
    for (std::size_t p = 0; p < kPayloadSize; p += kSectorSize) {
        const auto from = image.subspan(payload_file_offset(kind, p), kSectorSize);
        std::ranges::copy(from, payload.begin() + static_cast<std::ptrdiff_t>(p));
    }
}

void take_payload_as_read(std::span<const std::uint8_t> image, const SectorsFound& read,
                          const Payload& base, Payload& payload) {
    for (std::size_t s = 0; s < kPayloadSize / kSectorSize; ++s) {
        const auto at = static_cast<std::ptrdiff_t>(s * kSectorSize);
        const auto data = payload_sector_as_read(image, read, s);
        if (data) {
            std::ranges::copy(*data, payload.begin() + at);
        } else {
            std::copy_n(base.begin() + at, kSectorSize, payload.begin() + at);
        }
    }
}

void make_payload_records(const Payload& base, const Payload& wanted, PayloadRecords& made) {
    made.size = 0;
    made.records = 0;
    made.differing = 0;
    std::size_t p = 0;
    while (p < kPayloadSize) {
        // Sectors that are the same are passed over whole: most of them are.
        if (p % kSectorSize == 0 &&
            std::memcmp(base.data() + p, wanted.data() + p, kSectorSize) == 0) {
            p += kSectorSize;
            continue;
        }
        if (base[p] == wanted[p]) {
            ++p;
            continue;
        }
        // A record from `p` to the last differing byte before a gap of more
        // than kLongestJoinedGap equal bytes (or the payload's end).
        const std::size_t first = p;
        std::size_t end = p;  // one past the last differing byte so far
        while (p < kPayloadSize) {
            if (base[p] != wanted[p]) {
                ++made.differing;
                end = ++p;
            } else if (p - end >= kLongestJoinedGap) {
                break;
            } else {
                ++p;
            }
        }
        const std::size_t length = end - first;
        std::uint8_t* const record = made.bytes.data() + made.size;
        put_le16(std::span(record, kPatchRecordHeaderSize), 0, static_cast<std::uint16_t>(length));
        put_le16(std::span(record, kPatchRecordHeaderSize), 2,
                 static_cast<std::uint16_t>(first + kImageHeaderSize));
        std::copy_n(wanted.begin() + static_cast<std::ptrdiff_t>(first), length,
                    record + kPatchRecordHeaderSize);
        made.size += kPatchRecordHeaderSize + length;
        ++made.records;
        p = end;
    }
}

}  // namespace zolvane
