/*
 * Makes the patched program image and then the tape, raw and D88 images in memory, from streams
 * that a provider hands over one at a time. make_images() runs the two halves in order, the second
 * reading the image that the first filled. A stream that was given goes back through `done` before
 * its reading is judged, and the first failure returns at once as a PipelineResult.
 * bad_record_line() words such a result when a patch record caused it.
 */
#include "pipeline/pipeline.hpp"

#include <array>

#include "convert/patch_file.hpp"
#include "convert/program_image.hpp"
#include "io/file_names.hpp"
#include "io/messages.hpp"
#include "media/boot_track.hpp"
#include "media/d88_image.hpp"
#include "media/raw_disk.hpp"
#include "media/tape_image.hpp"

namespace zolvane {

namespace {

// The input named here is only a filler, so `step` has to be looked at before `input`.
constexpr PipelineResult kMade = {PipelineStep::made, PipelineInput::program, 0};

// The offset stays 0 for a stop that no patch record caused.
constexpr PipelineResult stopped(PipelineStep step, PipelineInput input, long long offset = 0) {
    return {step, input, offset};
}

// The result of the records laid from the patch file.
PipelineResult patched(const PatchResult& laid) {
    switch (laid.outcome) {
        case PatchOutcome::applied:
            break;
        case PatchOutcome::read_error:
            return stopped(PipelineStep::reading, PipelineInput::patch);
        case PatchOutcome::does_not_fit:
            return stopped(PipelineStep::record_does_not_fit, PipelineInput::patch,
                           laid.record_offset);
        case PatchOutcome::cut_short:
            return stopped(PipelineStep::record_cut_short, PipelineInput::patch,
                           laid.record_offset);
    }
    return kMade;
}

// `context` has to be the OpenedInputs that provider_of() stored. A null patch is `none`, which
// lets the pipeline go on, while a null program or loader is `not_opened`, which stops it.
ProvidedInput give_opened(void* context, PipelineInput input) {
    const OpenedInputs& opened = *static_cast<const OpenedInputs*>(context);
    std::FILE* stream = nullptr;
    switch (input) {
        case PipelineInput::program:
            stream = opened.program;
            break;
        case PipelineInput::patch:
            if (opened.patch == nullptr) return {ProvidedInput::Kind::none, nullptr};
            stream = opened.patch;
            break;
        case PipelineInput::loader:
            stream = opened.loader;
            break;
    }
    if (stream == nullptr) return {ProvidedInput::Kind::not_opened, nullptr};
    return {ProvidedInput::Kind::stream, stream};
}

// The pipeline calls `done` without testing it for null, so a provider with nothing to close still
// needs a function here.
void keep_opened(void* /*context*/, PipelineInput /*input*/, std::FILE* /*stream*/) {}

}  // namespace

const char* file_name_of(PipelineInput input) {
    switch (input) {
        case PipelineInput::program:
            return kProgramFileName;
        case PipelineInput::patch:
            return kPatchFileName;
        case PipelineInput::loader:
            break;
    }
    return kLoaderFileName;
}

// Only the address of `opened` is stored: give_opened() looks up each stream when the pipeline
// asks for it.
InputProvider provider_of(OpenedInputs& opened) {
    return {&opened, give_opened, keep_opened};
}

PipelineResult make_program_image(const InputProvider& inputs, ProgramImage& image) {
    const ProvidedInput program = inputs.open(inputs.context, PipelineInput::program);
    if (program.kind != ProvidedInput::Kind::stream) {
        return stopped(PipelineStep::opening, PipelineInput::program);
    }
    const bool loaded = load_program_image(program.stream, image);
    // Called before `loaded` is tested, so that the stream is given back after a failed read too.
    inputs.done(inputs.context, PipelineInput::program, program.stream);
    if (!loaded) return stopped(PipelineStep::reading, PipelineInput::program);
    // Done before the patch is asked for, so that records reaching into the text screen are laid
    // over the finished one.
    finish_text_screen(image);

    const ProvidedInput patch = inputs.open(inputs.context, PipelineInput::patch);
    // No patch counts as success, with the image left as loaded and finished; `done` is not
    // called, as no stream was given.
    if (patch.kind == ProvidedInput::Kind::none) return kMade;
    if (patch.kind == ProvidedInput::Kind::not_opened) {
        return stopped(PipelineStep::opening, PipelineInput::patch);
    }
    const PatchResult laid = apply_patch_records(patch.stream, image);
    inputs.done(inputs.context, PipelineInput::patch, patch.stream);
    return patched(laid);
}

PipelineResult make_image_set(const InputProvider& inputs, const ProgramImage& program,
                              ImageSet& images) {
    const PayloadView payload = payload_of(program);
    compose_tape_image(payload, images.tape);
    const ProvidedInput loader = inputs.open(inputs.context, PipelineInput::loader);
    // Here `none` is a failure like `not_opened`: of the three inputs, the patch alone may be
    // missing.
    if (loader.kind != ProvidedInput::Kind::stream) {
        return stopped(PipelineStep::opening, PipelineInput::loader);
    }
    const bool loaded = load_boot_track(loader.stream, images.boot_track);
    inputs.done(inputs.context, PipelineInput::loader, loader.stream);
    if (!loaded) return stopped(PipelineStep::reading, PipelineInput::loader);
    // The D88 image is composed from the raw one, which itself needs the boot track, so these
    // steps cannot change places.
    compose_raw_disk(images.boot_track, payload, images.raw);
    compose_d88_image(images.raw, images.d88);
    return kMade;
}

PipelineResult make_images(const InputProvider& inputs, PipelineImages& made) {
    const PipelineResult program = make_program_image(inputs, made.program);
    // After a failure the loader is never asked for, and `made.images` is left as it was.
    if (program.step != PipelineStep::made) return program;
    return make_image_set(inputs, made.program, made.images);
}

std::string bad_record_line(const PipelineResult& result) {
    std::array<char, kMessageLineSize> line{};
    const char* name = file_name_of(result.input);
    switch (result.step) {
        case PipelineStep::made:
        case PipelineStep::opening:
        case PipelineStep::reading:
            return {};
        case PipelineStep::record_does_not_fit:
            format_patch_does_not_fit(line, result.record_offset, name);
            break;
        case PipelineStep::record_cut_short:
            format_patch_cut_short(line, result.record_offset, name);
            break;
    }
    // The string ends at the first zero byte, so the unused rest of the array stays out of it.
    return line.data();
}

}  // namespace zolvane
