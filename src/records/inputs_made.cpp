#include "records/inputs_made.hpp"

namespace zolvane {

PipelineResult make_from_inputs(const OpenedInputs& inputs, std::optional<ImageKind> kind,
                                InputsMade& made) {
    const PipelineResult program = read_program(inputs.program, made.program);
    if (program.step != PipelineStep::made) return program;
    const PipelineResult patched =
        lay_patch(inputs.patch, made.program, made.records_end, &made.writes);
    if (patched.step != PipelineStep::made || !kind) return patched;
    ImageSources sources = {payload_of(made.program), nullptr};
    if (image_format(*kind).from_boot_track) {
        const PipelineResult loader = read_boot_track(inputs.loader, made.boot_track);
        if (loader.step != PipelineStep::made) return loader;
        sources.boot_track = &made.boot_track;
    }
    compose_image(*kind, sources, made.images);
    return patched;
}

}  // namespace zolvane
