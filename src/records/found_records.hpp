// The records that turn what the inputs make into what IMAGE or TEXT
// holds, found once with the payloads they were found from, which the
// refusal of records that would undo the patch file and the summary both
// read: for a screen text, the two screens each ending a payload; for an
// image, the payloads as the tool lays them out and as a reader finds
// them, the image's sectors as read, and what differs outside the payload.
#pragma once

#include <cstdint>
#include <span>

#include "media/image_formats.hpp"
#include "media/sectors_read.hpp"
#include "records/outside_payload.hpp"
#include "records/payload_records.hpp"
#include "screen/screen_view.hpp"

namespace zolvane {

// Over 60 KB: keep it in static storage. Every member starts zero, so
// that such storage takes no time to set up.
struct FoundRecords {
    Payload base{};    // what the inputs make
    Payload wanted{};  // what IMAGE or TEXT holds
    PayloadRecords records{};
};

struct ImageRecords {
    FoundRecords payload{};
    SectorsFound read{};
    OutsideDifferences outside{};
};

// The records that make screen `base`, the one the inputs make, `wanted`:
// both payloads zero but for the screen that ends them.
void find_screen_records(const FinishedScreen& base, const FinishedScreen& wanted,
                         FoundRecords& found);

// The records that make the image of `kind` that the inputs make, `made`,
// `image`, a file of `kind` of any size, as far as patch records can: its
// sectors as read, its payload where a reader finds it, and the
// differences outside the payload.
void find_image_records(ImageKind kind, std::span<const std::uint8_t> image,
                        std::span<const std::uint8_t> made, ImageRecords& found);

}  // namespace zolvane
