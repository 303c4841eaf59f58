#include "media/raw_disk.hpp"

#include <algorithm>

namespace zolvane {

void compose_raw_disk(BootTrackView boot_track, PayloadView payload,
                      std::span<std::uint8_t, kRawDiskSize> raw) {
    std::ranges::copy(payload, std::ranges::copy(boot_track, raw.begin()).out);
}

}  // namespace zolvane
