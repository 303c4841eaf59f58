#include "driver/build_images.hpp"

#include <array>
#include <cstdio>
#include <span>

#include "driver/d88_output.hpp"
#include "io/file_names.hpp"
#include "io/files.hpp"
#include "io/messages.hpp"
#include "layout/working_storage.hpp"
#include "media/image_set.hpp"
#include "pipeline/pipeline.hpp"

namespace zolvane {

namespace {

// The files that each output must never be written onto: the inputs, and
// the outputs written before it; and the outputs written before the loader
// is read, should it be opened only then.
constexpr Role kTapeKeeps[] = {Role::program, Role::patch, Role::loader};
constexpr Role kRawDiskKeeps[] = {Role::program, Role::patch, Role::loader, Role::tape};
constexpr Role kD88Keeps[] = {Role::program, Role::patch, Role::loader, Role::tape, Role::raw_disk};
constexpr Role kWrittenBeforeLoader[] = {Role::tape};

// Fails with the line of the step that stopped the pipeline. The tool's
// provider fails its own opens, so every input the pipeline asks for is
// there.
void fail_stopped(const PipelineResult& result) {
    const char* name = file_name_of(result.input);
    switch (result.step) {
        case PipelineStep::made:
            return;
        case PipelineStep::opening:
            fail_open_for_reading(name);
        case PipelineStep::reading:
            fail_read(name);
        case PipelineStep::record_does_not_fit:
            fail_patch_does_not_fit(result.record_offset, name);
        case PipelineStep::record_cut_short:
            fail_patch_cut_short(result.record_offset, name);
    }
}

// Creates the output of `role` unless it is one of the `kept` files, lets
// `write` fill it, closes it and reports it, so that each output is complete
// before the next one is opened.
template <typename Writer>
void write_output(RunFiles& files, Role role, std::span<const Role> kept, Writer write) {
    std::FILE* out = open_output(files, role, kept);
    write(out);
    close_output(out, name_of(role));
    report_output(name_of(role));
}

// The tool's inputs, each opened in its place in the run and identity-checked.
struct ToolInputs {
    RunFiles* files;
    const ImageSet* images;  // the tape image, written before the loader is read
};

// "zolvane.bin" is read and closed before "patch.bin" is opened, and the
// patch file closed before a bad record is told. The loader is read once
// the tape image is written, but opened before it, so that the tape image
// is never written onto it. Should it not open then, it is opened after
// the tape image, and must not be it.
ProvidedInput open_tool_input(void* context, PipelineInput input) {
    ToolInputs& inputs = *static_cast<ToolInputs*>(context);
    RunFiles& files = *inputs.files;
    switch (input) {
        case PipelineInput::program:
            return {ProvidedInput::Kind::stream, open_input(files, Role::program)};
        case PipelineInput::patch:
            return {ProvidedInput::Kind::stream, open_input(files, Role::patch)};
        case PipelineInput::loader:
            break;
    }
    std::FILE* loader = open_input_early(files, Role::loader);
    write_output(files, Role::tape, kTapeKeeps,
                 [&](std::FILE* out) { write_block(out, inputs.images->tape); });
    if (loader == nullptr) loader = open_input(files, Role::loader, kWrittenBeforeLoader);
    return {ProvidedInput::Kind::stream, loader};
}

void close_tool_input(void* /*context*/, PipelineInput /*input*/, std::FILE* stream) {
    close_input(stream);
}

}  // namespace

int build_images() {
    // What the run learns of its files, kept for this run alone.
    RunFiles files;
    start_run(files);

    // The images live in static storage, so that the run needs little
    // stack.
    static PipelineImages made;
    ToolInputs inputs = {&files, &made.images};
    fail_stopped(make_images({&inputs, open_tool_input, close_tool_input}, made));
    const ImageSet& images = made.images;

    write_output(files, Role::raw_disk, kRawDiskKeeps,
                 [&](std::FILE* out) { write_block(out, images.raw); });
    write_output(files, Role::d88, kD88Keeps, [&](std::FILE* out) {
        write_d88_output(out, kRawDiskFileName, images.raw, images.d88);
    });
    return 0;
}

}  // namespace zolvane
