#include "pipeline/pipeline.hpp"

#include <array>

#include "convert/program_image.hpp"
#include "io/file_names.hpp"
#include "media/boot_track.hpp"
#include "pipeline/record_lines.hpp"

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

PipelineResult read_program(std::FILE* program, ProgramImage& image) {
    if (!load_program_image(program, image)) {
        return stopped(PipelineStep::reading, PipelineInput::program);
    }
    finish_text_screen(image);
    return kMade;
}

PipelineResult lay_patch(std::FILE* patch, ProgramImage& image, RecordsEnd& end,
                         PatchWrites* writes) {
    if (writes != nullptr) writes->written.reset();
    if (patch == nullptr) {
        end = {};
        return kMade;
    }
    const PatchResult laid =
        apply_patch_records(patch, image, writes != nullptr ? &writes->written : nullptr);
    end = {laid.end, laid.ended};
    return patched(laid);
}

PipelineResult read_boot_track(std::FILE* loader, BootTrack& boot_track) {
    if (!load_boot_track(loader, boot_track)) {
        return stopped(PipelineStep::reading, PipelineInput::loader);
    }
    return kMade;
}

PipelineResult make_program_image(const OpenedInputs& inputs, ProgramImage& image) {
    const PipelineResult program = read_program(inputs.program, image);
    if (program.step != PipelineStep::made) return program;
    RecordsEnd end;
    return lay_patch(inputs.patch, image, end);
}

PipelineResult make_images(const OpenedInputs& inputs, PipelineImages& made) {
    const PipelineResult program = make_program_image(inputs, made.program);
    if (program.step != PipelineStep::made) return program;
    const PipelineResult loader = read_boot_track(inputs.loader, made.boot_track);
    if (loader.step != PipelineStep::made) return loader;
    const ImageSources sources = {payload_of(made.program), &made.boot_track};
    for (const ImageFormat& format : kImageFormats) {
        compose_image(format.kind, sources, made.images);
    }
    return kMade;
}

std::string bad_record_line(const PipelineResult& result) {
    std::array<char, kMessageLineSize> line{};
    const char* name = file_name_of(result.input);
    switch (result.step) {
        case PipelineStep::made:
        case PipelineStep::reading:
            return {};
        case PipelineStep::record_does_not_fit:
            format_patch_does_not_fit(line, result.record_offset, name);
            break;
        case PipelineStep::record_cut_short:
            format_patch_cut_short(line, result.record_offset, name);
            break;
    }
    return line.data();
}

}  // namespace zolvane
