#include "media/raw_disk.hpp"

#include <algorithm>

#include "media/image_places.hpp"

namespace zolvane {

void compose_raw_disk(BootTrackView boot_track, PayloadView payload,
                      std::span<std::uint8_t, kRawDiskSize> raw) {
    // The boot track fills the sectors in front of the payload's.
    static_assert(kBootTrackSize == payload_file_offset(ImageKind::raw, 0) &&
                  payload_file_offset(ImageKind::raw, kPayloadSize - 1) == kRawDiskSize - 1);
    std::ranges::copy(boot_track, raw.begin());
    std::ranges::copy(payload, raw.subspan<payload_file_offset(ImageKind::raw, 0)>().begin());
}

}  // namespace zolvane
