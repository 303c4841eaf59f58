#include "media/raw_disk.hpp"

namespace zolvane {

void write_raw_disk(std::FILE* out, BootTrackView boot_track, PayloadView payload) {
    std::fwrite(boot_track.data(), 1, boot_track.size(), out);
    std::fwrite(payload.data(), 1, payload.size(), out);
}

}  // namespace zolvane
