// The finished program image, as every image is made from it: "zolvane.bin"
// loaded, its text screen converted and rearranged, and the patch file laid
// over it. Reads and reports; how a run fails is its caller's to decide.
#pragma once

#include <cstdio>

#include "convert/patch_file.hpp"
#include "convert/program_image.hpp"
#include "layout/working_storage.hpp"

namespace zolvane {

enum class ProgramOutcome {
    made,                // the image is finished and patched
    program_unreadable,  // reading the program image failed
    patch_unreadable,    // reading the patch file failed
    patch_does_not_fit,  // a patch record reaches beyond the image
    patch_cut_short,     // the patch file ends inside a record
};

struct FinishedProgram {
    ProgramOutcome outcome;
    long long record_offset;  // with a bad patch record: where it starts in the patch file
};

// Reads the program image from `program` into `image` and finishes its
// screen; only then calls `patch_after_program()` for the patch file, an
// open binary stream at its start, and lays its records over `image`, to
// the end of the file or the first bad record. A caller that opens the
// patch file there has each failure come in the order of the steps.
// Closes neither stream; on any outcome but `made` the image is part-made,
// for no output to use.
template <typename PatchStream>
FinishedProgram make_finished_program(std::FILE* program, ProgramImage& image,
                                      PatchStream patch_after_program) {
    if (!load_program_image(program, image)) return {ProgramOutcome::program_unreadable, 0};
    finish_text_screen(image);
    const PatchResult patched = apply_patch_records(patch_after_program(), image);
    switch (patched.outcome) {
        case PatchOutcome::applied:
            return {ProgramOutcome::made, 0};
        case PatchOutcome::read_error:
            return {ProgramOutcome::patch_unreadable, patched.record_offset};
        case PatchOutcome::does_not_fit:
            return {ProgramOutcome::patch_does_not_fit, patched.record_offset};
        case PatchOutcome::cut_short:
            break;
    }
    return {ProgramOutcome::patch_cut_short, patched.record_offset};
}

// The same from two streams opened before.
inline FinishedProgram make_finished_program(std::FILE* program, std::FILE* patch,
                                             ProgramImage& image) {
    return make_finished_program(program, image, [patch] { return patch; });
}

}  // namespace zolvane
