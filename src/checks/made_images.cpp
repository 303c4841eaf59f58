#include "checks/made_images.hpp"

#include <array>
#include <cstdio>

#include "convert/patch_file.hpp"
#include "convert/program_image.hpp"
#include "io/file_names.hpp"
#include "io/messages.hpp"
#include "media/boot_track.hpp"
#include "media/raw_disk.hpp"

namespace zolvane {

namespace {

constexpr const char* kCannotRead = "cannot read it";

Made made() {
    return {MadeOutcome::made, nullptr, {}};
}

Made unreadable(const char* name, const char* why) {
    return {MadeOutcome::unreadable, name, why};
}

}  // namespace

Made make_program_image(const InputStreams& inputs, const char* program, ProgramImage& image) {
    if (!load_program_image(inputs.program, image)) return unreadable(program, kCannotRead);
    finish_text_screen(image);

    const PatchResult result = apply_patch_records(inputs.patch, image);
    std::array<char, kMessageLineSize> line{};
    switch (result.outcome) {
        case PatchOutcome::applied:
            return made();
        case PatchOutcome::read_error:
            return unreadable(kPatchFileName, kCannotRead);
        case PatchOutcome::does_not_fit:
            format_patch_does_not_fit(line, result.record_offset, kPatchFileName);
            break;
        case PatchOutcome::cut_short:
            format_patch_cut_short(line, result.record_offset, kPatchFileName);
            break;
    }
    return {MadeOutcome::bad_patch, kPatchFileName, line.data()};
}

Made make_images(const InputStreams& inputs, MadeImages& made_images) {
    Made program = make_program_image(inputs, kProgramFileName, made_images.program);
    if (program.outcome != MadeOutcome::made) return program;

    if (!load_boot_track(inputs.loader, made_images.boot_track)) {
        return unreadable(kLoaderFileName, kCannotRead);
    }

    const PayloadView payload = payload_of(made_images.program);
    compose_tape_image(payload, made_images.tape);
    compose_raw_disk(made_images.boot_track, payload, made_images.raw);
    // The tool makes the D88 image from the raw image as read back, which
    // it requires to be the one it wrote.
    compose_d88_image(made_images.raw, made_images.d88);
    return made();
}

}  // namespace zolvane
