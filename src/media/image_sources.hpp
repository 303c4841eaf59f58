// What an image is made from: the finished program image's payload, and the
// boot track made from the loader, for the formats that hold one.
#pragma once

#include "layout/working_storage.hpp"

namespace zolvane {

struct ImageSources {
    PayloadView payload;
    // Null until the loader is read: only an image whose format holds the
    // boot track asks for it.
    const BootTrack* boot_track = nullptr;
};

}  // namespace zolvane
