/*
 * Runs the conversion in memory and turns its outcome into a Made that names the input at fault.
 * The program image comes first, from the program and patch streams; the image set is then
 * composed from it and the loader stream.
 */
#include "checks/made_images.hpp"

#include <array>
#include <cstdio>

#include "checks/tool_words.hpp"
#include "convert/finished_program.hpp"
#include "io/file_names.hpp"

namespace zolvane {

namespace {

constexpr const char* kCannotRead = "cannot read it";

Made made() {
    return {MadeOutcome::made, nullptr, {}};
}

Made unreadable(const char* name) {
    return {MadeOutcome::unreadable, name, kCannotRead};
}

}  // namespace

Made make_program_image(const InputStreams& inputs, const char* program, ProgramImage& image) {
    const FinishedProgram finished = make_finished_program(inputs.program, inputs.patch, image);
    // Filled only by the two bad patch outcomes, which break out of the switch to the return below
    // it; the others return from inside.
    std::string line;
    switch (finished.outcome) {
        case ProgramOutcome::made:
            return made();
        case ProgramOutcome::program_unreadable:
            return unreadable(program);
        case ProgramOutcome::patch_unreadable:
            return unreadable(kPatchFileName);
        case ProgramOutcome::patch_does_not_fit:
            line = patch_does_not_fit_words(finished.record_offset, kPatchFileName);
            break;
        case ProgramOutcome::patch_cut_short:
            line = patch_cut_short_words(finished.record_offset, kPatchFileName);
            break;
    }
    return {MadeOutcome::bad_patch, kPatchFileName, line};
}

Made make_images(const InputStreams& inputs, MadeImages& made_images) {
    Made program = make_program_image(inputs, kProgramFileName, made_images.program);
    // Passed on as it is, since it already names its input; the image set is then left untouched.
    if (program.outcome != MadeOutcome::made) return program;
    // The tool makes the D88 image from the raw image as read back, which
    // it requires to be the one it wrote.
    if (!make_image_set(made_images.program, inputs.loader, made_images.images)) {
        // The loader is the only stream this step is given, so its failure is put down to that
        // file.
        return unreadable(kLoaderFileName);
    }
    return made();
}

}  // namespace zolvane
