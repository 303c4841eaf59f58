// The images as zolvane-images makes them from its inputs, made in memory
// by the same code: the program image loaded, its screen finished and the
// patch file laid over it, the boot track loaded from the loader, and the
// three images composed.
#pragma once

#include <cstdio>
#include <string>

#include "layout/working_storage.hpp"
#include "media/image_set.hpp"

namespace zolvane {

struct MadeImages {
    ProgramImage program;
    ImageSet images;
};

enum class MadeOutcome {
    made,
    unreadable,  // an input cannot be read
    bad_patch,   // the patch file holds a bad record: the tool makes no image
};

struct Made {
    MadeOutcome outcome;
    const char* file;     // the input at fault
    std::string message;  // why it cannot be read, or the tool's message for the bad record
};

// The inputs, each opened (see open_checked()) and read from its start.
struct InputStreams {
    std::FILE* program;  // "zolvane.bin", or the program image named so
    std::FILE* patch;
    std::FILE* loader;
};

// The program image from `inputs.program`, of the name `program`, and the
// patch file, finished and patched; the tool's own steps in its own order.
// The patch file is read to its end, as the tool reads it.
Made make_program_image(const InputStreams& inputs, const char* program, ProgramImage& image);

// All of `made` from the three inputs.
Made make_images(const InputStreams& inputs, MadeImages& made);

}  // namespace zolvane
