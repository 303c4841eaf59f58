// Patch records that turn one payload into another: the smallest patch
// file that does it, each record's data as the wanted payload holds it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "convert/patch_file.hpp"
#include "layout/working_storage.hpp"
#include "media/image_formats.hpp"
#include "media/sectors_read.hpp"

namespace zolvane {

using Payload = std::array<std::uint8_t, kPayloadSize>;

// Two runs of differing bytes go into one record when fewer equal bytes
// than a record's header lie between them: the record's header costs more.
inline constexpr std::size_t kLongestJoinedGap = kPatchRecordHeaderSize - 1;

// The most a payload's records take: a record of 4 header bytes for every
// 5 payload bytes at worst, and never more than the whole payload in one.
inline constexpr std::size_t kRecordsRoom = kPayloadSize + kPatchRecordHeaderSize;

struct PayloadRecords {
    std::array<std::uint8_t, kRecordsRoom> bytes{};
    std::size_t size = 0;       // bytes of records in `bytes`
    std::size_t records = 0;    // records made
    std::size_t differing = 0;  // payload bytes that differ
};

// The payload that `image`, a whole image of `kind`, holds where its layout
// puts the payload.
void take_payload(ImageKind kind, std::span<const std::uint8_t> image, Payload& payload);

// The payload of `image` as `read` found its sectors: each payload sector
// found once from where it lies; one missing or found twice as `base` has
// it, so that no record is made for it.
void take_payload_as_read(std::span<const std::uint8_t> image, const SectorsFound& read,
                          const Payload& base, Payload& payload);

// Into `made`: the records, in payload order, that lay `wanted` over
// `base`; none when they are the same.
void make_payload_records(const Payload& base, const Payload& wanted, PayloadRecords& made);

}  // namespace zolvane
