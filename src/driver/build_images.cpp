#include "driver/build_images.hpp"

#include <array>
#include <cstdio>
#include <span>

#include "convert/finished_program.hpp"
#include "driver/d88_output.hpp"
#include "driver/messages.hpp"
#include "driver/run_opens.hpp"
#include "io/file_names.hpp"
#include "layout/working_storage.hpp"
#include "media/image_set.hpp"

namespace zolvane {

namespace {

// The files that each output must never be written onto: the inputs, and
// the outputs written before it; and the outputs written before the loader
// is read, should it be opened only then.
constexpr Role kTapeKeeps[] = {Role::program, Role::patch, Role::loader};
constexpr Role kRawDiskKeeps[] = {Role::program, Role::patch, Role::loader, Role::tape};
constexpr Role kD88Keeps[] = {Role::program, Role::patch, Role::loader, Role::tape, Role::raw_disk};
constexpr Role kWrittenBeforeLoader[] = {Role::tape};

// Fails with the line of a program image that could not be finished.
void fail_unfinished(const FinishedProgram& finished) {
    switch (finished.outcome) {
        case ProgramOutcome::made:
            return;
        case ProgramOutcome::program_unreadable:
            fail_read(kProgramFileName);
        case ProgramOutcome::patch_unreadable:
            fail_read(kPatchFileName);
        case ProgramOutcome::patch_does_not_fit:
            fail_patch_does_not_fit(finished.record_offset, kPatchFileName);
        case ProgramOutcome::patch_cut_short:
            fail_patch_cut_short(finished.record_offset, kPatchFileName);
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

}  // namespace

int build_images() {
    // What the run learns of its files, kept for this run alone.
    RunFiles files;
    start_run(files);

    // The working storage lives in static storage, so that the run needs
    // little stack.
    static ProgramImage image;
    // "zolvane.bin" is read and closed before "patch.bin" is opened, and
    // the patch file closed before a bad record is told.
    std::FILE* program = open_input(files, Role::program);
    std::FILE* patch = nullptr;
    const FinishedProgram finished = make_finished_program(program, image, [&] {
        close_input(program);
        patch = open_input(files, Role::patch);
        return patch;
    });
    if (patch != nullptr) close_input(patch);
    fail_unfinished(finished);

    // The loader is read once the tape image is written, but opened before
    // it, so that the tape image is never written onto it. Should it not
    // open then, it is opened after the tape image, and must not be it.
    std::FILE* loader = open_input_early(files, Role::loader);
    static ImageSet images;
    const bool loaded = make_image_set(image, images, [&] {
        write_output(files, Role::tape, kTapeKeeps,
                     [&](std::FILE* out) { write_block(out, images.tape); });
        if (loader == nullptr) loader = open_input(files, Role::loader, kWrittenBeforeLoader);
        return loader;
    });
    close_input(loader);
    if (!loaded) fail_read(kLoaderFileName);

    write_output(files, Role::raw_disk, kRawDiskKeeps,
                 [&](std::FILE* out) { write_block(out, images.raw); });
    write_output(files, Role::d88, kD88Keeps, [&](std::FILE* out) {
        write_d88_output(out, kRawDiskFileName, images.raw, images.d88);
    });
    return 0;
}

}  // namespace zolvane
