// The images as zolvane-images makes them from its inputs, made in memory
// by the tool's own steps: the program image loaded, its screen finished,
// the patch file laid over it, the boot track loaded, the images composed.
#pragma once

#include <cstdio>

#include "convert/patch_file.hpp"
#include "layout/working_storage.hpp"
#include "media/d88_image.hpp"
#include "media/tape_image.hpp"

namespace zolvane {

struct MadeImages {
    ProgramImage program;
    BootTrack boot_track;
    TapeImage tape;
    RawDisk raw;
    D88Image d88;
};

// The inputs, each open for reading at its start; `patch` null for none:
// the screen converted with no patch at all.
struct MadeInputs {
    std::FILE* program;
    std::FILE* patch;
    std::FILE* loader;
};

enum class MadeFrom {
    made,
    program_unreadable,
    loader_unreadable,
    bad_patch,  // see `patch`
};

struct MadeResult {
    MadeFrom from;
    PatchResult patch;  // with bad_patch: the tool's outcome and the record's offset
};

// All of `made` from `inputs`; the patch file is read to its end, as the
// tool reads it.
MadeResult make_images_in_memory(const MadeInputs& inputs, MadeImages& made);

}  // namespace zolvane
