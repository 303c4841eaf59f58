#include "media/boot_track.hpp"

#include <cstddef>
#include <span>

namespace zolvane {

bool load_boot_track(std::FILE* in, BootTrack& boot_track) {
    boot_track.fill(kBootTrackFill);
    const auto sector = std::span(boot_track).first<kLoaderMaxSize>();
    const std::size_t got = std::fread(sector.data(), 1, sector.size(), in);
    return got == sector.size() || std::ferror(in) == 0;
}

}  // namespace zolvane
