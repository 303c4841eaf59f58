// The three images made whole in memory from the finished program image and
// the boot loader: the tape image, the boot track, the raw disk image and
// the D88 image made from it. Reads the loader and reports; how a run fails
// is its caller's to decide.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>

#include "layout/working_storage.hpp"
#include "media/boot_track.hpp"
#include "media/d88_image.hpp"
#include "media/raw_disk.hpp"
#include "media/tape_image.hpp"

namespace zolvane {

struct ImageSet {
    TapeImage tape;
    BootTrack boot_track;
    RawDisk raw;
    D88Image d88;
};

// Makes the tape image of `program` in `images`; only then calls
// `loader_after_tape()` for the boot loader, an open binary stream at its
// start, so that a caller can write the tape image before the loader is
// read; then makes the boot track from it, and the raw and D88 images.
// Gives false, with the tape image alone made, if reading the loader
// failed. Does not close the loader.
template <typename LoaderStream>
bool make_image_set(const ProgramImage& program, ImageSet& images, LoaderStream loader_after_tape) {
    const PayloadView payload = payload_of(program);
    compose_tape_image(payload, images.tape);
    if (!load_boot_track(loader_after_tape(), images.boot_track)) {
        return false;
    }
    compose_raw_disk(images.boot_track, payload, images.raw);
    compose_d88_image(images.raw, images.d88);
    return true;
}

// The same from a loader opened before.
inline bool make_image_set(const ProgramImage& program, std::FILE* loader, ImageSet& images) {
    return make_image_set(program, images, [loader] { return loader; });
}

}  // namespace zolvane
