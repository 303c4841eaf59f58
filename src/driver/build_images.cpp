#include "driver/build_images.hpp"

#include <array>
#include <cstdio>
#include <span>

#include "convert/patch_file.hpp"
#include "convert/program_image.hpp"
#include "driver/d88_output.hpp"
#include "io/file_names.hpp"
#include "io/files.hpp"
#include "io/messages.hpp"
#include "layout/working_storage.hpp"
#include "media/boot_track.hpp"
#include "media/raw_disk.hpp"
#include "media/tape_image.hpp"

namespace zolvane {

namespace {

// The files that each output must never be written onto: the inputs, and
// the outputs written before it; and the outputs written before the loader
// is read, should it be opened only then.
constexpr Role kTapeKeeps[] = {Role::program, Role::patch, Role::loader};
constexpr Role kRawDiskKeeps[] = {Role::program, Role::patch, Role::loader, Role::tape};
constexpr Role kD88Keeps[] = {Role::program, Role::patch, Role::loader, Role::tape, Role::raw_disk};
constexpr Role kWrittenBeforeLoader[] = {Role::tape};

// Reads at most the image's size from the start of "zolvane.bin"; a shorter
// file leaves zeros behind its end.
void read_program_image(ProgramImage& image, RunFiles& files) {
    std::FILE* in = open_input(files, Role::program);
    if (!load_program_image(in, image)) fail_read(kProgramFileName);
    close_input(in);
}

// Builds the boot track: 0xFF with at most the first 256 bytes of
// "loader.bin" over its start. The fill waits for the open to succeed.
// `loader` is the loader opened before the tape image was written, or
// nullptr: then it is opened now, and must not be the tape image.
void read_boot_track(BootTrack& boot_track, RunFiles& files, std::FILE* loader) {
    std::FILE* in =
        loader != nullptr ? loader : open_input(files, Role::loader, kWrittenBeforeLoader);
    if (!load_boot_track(in, boot_track)) fail_read(kLoaderFileName);
    close_input(in);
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
    read_program_image(image, files);
    finish_text_screen(image);
    apply_patch_file(open_input(files, Role::patch), image);

    // The loader is read once the tape image is written, but opened before
    // it, so that the tape image is never written onto it.
    std::FILE* loader = open_input_early(files, Role::loader);
    static TapeImage tape;
    compose_tape_image(payload_of(image), tape);
    write_output(files, Role::tape, kTapeKeeps, [&](std::FILE* out) { write_block(out, tape); });

    static BootTrack boot_track;
    read_boot_track(boot_track, files, loader);
    static RawDisk raw;
    compose_raw_disk(boot_track, payload_of(image), raw);
    write_output(files, Role::raw_disk, kRawDiskKeeps,
                 [&](std::FILE* out) { write_block(out, raw); });

    write_output(files, Role::d88, kD88Keeps,
                 [&](std::FILE* out) { write_d88_output(out, kRawDiskFileName, raw); });
    return 0;
}

}  // namespace zolvane
