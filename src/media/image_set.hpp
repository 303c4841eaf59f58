// The three images made whole in memory from the finished program image and
// the boot loader: the tape image, the boot track, the raw disk image and
// the D88 image made from it (the pipeline makes them, in that order).
#pragma once

#include <cstdint>
#include <span>

#include "layout/working_storage.hpp"
#include "media/boot_track.hpp"
#include "media/d88_image.hpp"
#include "media/image_kind.hpp"
#include "media/raw_disk.hpp"
#include "media/tape_image.hpp"

namespace zolvane {

struct ImageSet {
    TapeImage tape;
    BootTrack boot_track;
    RawDisk raw;
    D88Image d88;
};

// The image of `kind` in `images`.
constexpr std::span<const std::uint8_t> image_of(const ImageSet& images, ImageKind kind) {
    switch (kind) {
        case ImageKind::tape:
            return images.tape;
        case ImageKind::raw:
            return images.raw;
        case ImageKind::d88:
            break;
    }
    return images.d88;
}

}  // namespace zolvane
