#include "media/boot_track.hpp"

#include <cstddef>
#include <span>

#include "media/raw_format.hpp"

namespace zolvane {

namespace {

// The boot track before the loader is read over it, composed once.
constexpr BootTrack kBootTrackTemplate = [] {
    BootTrack boot_track{};
    put_fields(kBootTrackFields, boot_track, {});
    return boot_track;
}();
static_assert(kBootTrackTemplate[0] == 0xFF && kBootTrackTemplate[4'095] == 0xFF);

}  // namespace

bool load_boot_track(std::FILE* in, BootTrack& boot_track) {
    boot_track = kBootTrackTemplate;
    const auto sector = std::span(boot_track).first<kBootTrackFields[0].length>();
    const std::size_t got = std::fread(sector.data(), 1, sector.size(), in);
    return got == sector.size() || std::ferror(in) == 0;
}

}  // namespace zolvane
