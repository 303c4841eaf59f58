// The images made whole in memory, one room for each format of the
// registry, found by its kind; each is made there only when it is asked
// for, from the finished program image and, for a disk, the boot track.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "media/image_formats.hpp"
#include "media/image_sources.hpp"

namespace zolvane {

// Where the room of each format starts, one after another in the
// registry's order; the last entry is the size of them all.
inline constexpr std::array<std::size_t, kImageKinds + 1> kImageRoomStarts = [] {
    std::array<std::size_t, kImageKinds + 1> starts{};
    for (std::size_t i = 0; i < kImageKinds; ++i) {
        starts[i + 1] = starts[i] + kImageFormats[i].size;
    }
    return starts;
}();

// The size of the largest image of any format.
inline constexpr std::size_t kLargestImageSize = [] {
    std::size_t largest = 0;
    for (const ImageFormat& format : kImageFormats) {
        largest = format.size > largest ? format.size : largest;
    }
    return largest;
}();

// Over 240 KB: keep it in static storage.
struct ImageSet {
    std::array<std::uint8_t, kImageRoomStarts.back()> bytes;
};

// The image of `kind` in `images`, of its format's size.
constexpr std::span<std::uint8_t> image_of(ImageSet& images, ImageKind kind) {
    const std::size_t i = static_cast<std::size_t>(kind);
    return std::span(images.bytes).subspan(kImageRoomStarts[i], kImageFormats[i].size);
}
constexpr std::span<const std::uint8_t> image_of(const ImageSet& images, ImageKind kind) {
    const std::size_t i = static_cast<std::size_t>(kind);
    return std::span(images.bytes).subspan(kImageRoomStarts[i], kImageFormats[i].size);
}

// Makes the image of `kind` in `images` from `sources`, which must hold the
// boot track where the format asks for it (`from_boot_track`).
inline void compose_image(ImageKind kind, const ImageSources& sources, ImageSet& images) {
    image_format(kind).compose(sources, image_of(images, kind));
}

}  // namespace zolvane
