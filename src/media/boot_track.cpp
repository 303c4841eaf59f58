#include "media/boot_track.hpp"

#include <cstddef>
#include <span>

#include "media/raw_format.hpp"

namespace zolvane {

bool load_boot_track(std::FILE* in, BootTrack& boot_track) {
    put_fields(kBootTrackFields, boot_track, {});
    const auto sector = std::span(boot_track).first<kBootTrackFields[0].length>();
    const std::size_t got = std::fread(sector.data(), 1, sector.size(), in);
    return got == sector.size() || std::ferror(in) == 0;
}

}  // namespace zolvane
