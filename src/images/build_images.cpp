#include "images/build_images.hpp"

#include <cstdio>
#include <span>

#include "images/messages.hpp"
#include "images/read_back_output.hpp"
#include "images/run_files.hpp"
#include "images/run_opens.hpp"
#include "layout/working_storage.hpp"
#include "media/image_formats.hpp"
#include "media/image_set.hpp"
#include "media/image_sources.hpp"
#include "pipeline/pipeline.hpp"

namespace zolvane {

namespace {

// Fails with the line of the step that stopped. Each input the tool reads
// it has opened itself, failing there if it could not.
void fail_stopped(const PipelineResult& result) {
    const char* name = file_name_of(result.input);
    switch (result.step) {
        case PipelineStep::made:
            return;
        case PipelineStep::reading:
            fail_read(name);
        case PipelineStep::record_does_not_fit:
            fail_patch_does_not_fit(result.record_offset, name);
        case PipelineStep::record_cut_short:
            fail_patch_cut_short(result.record_offset, name);
    }
}

// Creates the output of `format`, never onto the inputs or the outputs
// written before it, writes its image into it, closes it and reports it,
// so that each output is complete before the next one is opened.
void write_output(RunFiles& files, const ImageFormat& format, const ImageSet& images) {
    const Role role = output_role(format.kind);
    std::FILE* out = open_output(files, role, roles_before(role));
    if (format.written_from) {
        write_read_back_output(out, format, name_of(output_role(*format.written_from)),
                               image_of(images, *format.written_from),
                               image_of(images, format.kind));
    } else {
        write_block(out, image_of(images, format.kind));
    }
    close_output(out, name_of(role));
    report_output(name_of(role));
}

}  // namespace

int build_images() {
    // What the run learns of its files, kept for this run alone.
    RunFiles files;
    start_run(files);

    // In static storage, so that the run needs little stack.
    static ProgramImage program;
    static BootTrack boot_track;
    static ImageSet images;

    // "zolvane.bin" is read and closed before "patch.bin" is opened, and the
    // patch file closed before a bad record is told.
    std::FILE* in = open_input(files, Role::program);
    const PipelineResult read = read_program(in, program);
    close_input(in);
    fail_stopped(read);
    in = open_input(files, Role::patch);
    RecordsEnd records_end;
    const PipelineResult laid = lay_patch(in, program, records_end);
    close_input(in);
    fail_stopped(laid);

    // The loader is read only once the images that need no boot track are
    // written, but opened before them, so that none is written onto it.
    // Should it not open then, it is opened after them, and must not be one
    // of them.
    std::FILE* loader = open_input_early(files, Role::loader);
    ImageSources sources = {payload_of(program)};
    for (const ImageFormat& format : kImageFormats) {
        if (format.from_boot_track && sources.boot_track == nullptr) {
            if (loader == nullptr) {
                loader = open_input(files, Role::loader, outputs_before(output_role(format.kind)));
            }
            const PipelineResult loaded = read_boot_track(loader, boot_track);
            close_input(loader);
            loader = nullptr;
            fail_stopped(loaded);
            sources.boot_track = &boot_track;
        }
        compose_image(format.kind, sources, images);
        write_output(files, format, images);
    }
    if (loader != nullptr) close_input(loader);
    return 0;
}

}  // namespace zolvane
