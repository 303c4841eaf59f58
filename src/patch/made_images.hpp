// The images as zolvane-images makes them from its inputs, made in memory
// by the tool's own pipeline: the finished program image (loaded, its
// screen finished, the patch file laid over it), then the three images.
#pragma once

#include <cstdio>

#include "convert/finished_program.hpp"
#include "layout/working_storage.hpp"
#include "media/image_set.hpp"

namespace zolvane {

struct MadeImages {
    ProgramImage program;
    ImageSet images;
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
    patch_unreadable,
    loader_unreadable,
    patch_does_not_fit,  // see `record_offset`
    patch_cut_short,
};

struct MadeResult {
    MadeFrom from;
    long long record_offset;  // a bad record: where it starts in the patch file
};

// All of `made` from `inputs`; the patch file is read to its end, as the
// tool reads it.
MadeResult make_images_in_memory(const MadeInputs& inputs, MadeImages& made);

}  // namespace zolvane
