/*
 * Builds the program image first and then the three images from it, stopping at the first input
 * that fails. The loader is therefore read only once the program is complete, and a loader failure
 * leaves `made.program` already filled.
 */
#include "patch/made_images.hpp"

#include "convert/program_image.hpp"

namespace zolvane {

namespace {

// `loader_unreadable` has no counterpart among these outcomes, as the loader is read in a later
// step.
MadeFrom made_from(ProgramOutcome outcome) {
    switch (outcome) {
        case ProgramOutcome::made:
            break;
        case ProgramOutcome::program_unreadable:
            return MadeFrom::program_unreadable;
        case ProgramOutcome::patch_unreadable:
            return MadeFrom::patch_unreadable;
        case ProgramOutcome::patch_does_not_fit:
            return MadeFrom::patch_does_not_fit;
        case ProgramOutcome::patch_cut_short:
            return MadeFrom::patch_cut_short;
    }
    return MadeFrom::made;
}

}  // namespace

MadeResult make_images_in_memory(const MadeInputs& inputs, MadeImages& made) {
    if (inputs.patch != nullptr) {
        const FinishedProgram program =
            make_finished_program(inputs.program, inputs.patch, made.program);
        if (program.outcome != ProgramOutcome::made) {
            // Returns before the image step, so `made.images` keeps what it held on entry.
            return {made_from(program.outcome), program.record_offset};
        }
    } else {
        // No patch at all: the program image with its screen finished, as
        // the pipeline leaves it before the first record.
        if (!load_program_image(inputs.program, made.program)) {
            return {MadeFrom::program_unreadable, 0};
        }
        finish_text_screen(made.program);
    }
    // Needs the finished program from either branch above.
    if (!make_image_set(made.program, inputs.loader, made.images)) {
        return {MadeFrom::loader_unreadable, 0};
    }
    return {MadeFrom::made, 0};
}

}  // namespace zolvane
