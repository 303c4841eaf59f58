#include "driver/build_images.hpp"

#include <array>
#include <cstdio>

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

// Reads at most the image's size from the start of "zolvane.bin"; a shorter
// file leaves zeros behind its end.
void read_program_image(ProgramImage& image) {
    std::FILE* in = open_input(kProgramFileName);
    if (!load_program_image(in, image)) fail_read(kProgramFileName);
    close_input(in);
}

// Builds the boot track: 0xFF with at most the first 256 bytes of
// "loader.bin" over its start. The fill waits for the open to succeed.
// `loader` is read after the outputs `written`, and must be none of them.
void read_boot_track(BootTrack& boot_track, RunFile& loader, std::span<RunFile> written) {
    std::FILE* in = open_input_after(loader, written);
    if (!load_boot_track(in, boot_track)) fail_read(kLoaderFileName);
    close_input(in);
}

// The run's own files in the order the run takes them: the inputs, then the
// outputs as they are written. No output is written onto one before it. Each
// run starts from a copy of these, nothing looked up yet.
constexpr std::array<RunFile, 6> kRunFiles = {{{kProgramFileName},
                                               {kPatchFileName},
                                               {kLoaderFileName},
                                               {kTapeFileName},
                                               {kRawDiskFileName},
                                               {kD88FileName}}};
static_assert(kRunFiles[2].name == kLoaderFileName && kRunFiles[3].name == kTapeFileName &&
              kRunFiles[4].name == kRawDiskFileName && kRunFiles[5].name == kD88FileName);

// Creates `output` unless it is one of the `kept` files, lets `write` fill
// it, closes it and reports it, so that each output is complete before the
// next one is opened.
template <typename Writer>
void write_output(RunFile& output, std::span<RunFile> kept, Writer write) {
    std::FILE* out = open_output(output, kept);
    write(out);
    close_output(out, output.name);
    report_output(output.name);
}

}  // namespace

int build_images() {
    // The working storage lives in static storage, so that the run needs
    // little stack.
    static ProgramImage image;
    read_program_image(image);
    finish_text_screen(image);
    apply_patch_file(image);

    // What the same-file checks look up, kept for this run alone: the next
    // run may be in another directory, or its files made anew.
    std::array<RunFile, 6> files = kRunFiles;
    static TapeImage tape;
    compose_tape_image(payload_of(image), tape);
    write_output(files[3], std::span(files).first<3>(),
                 [&](std::FILE* out) { write_block(out, tape); });

    static BootTrack boot_track;
    read_boot_track(boot_track, files[2], std::span(files).subspan<3, 1>());
    static RawDisk raw;
    compose_raw_disk(boot_track, payload_of(image), raw);
    write_output(files[4], std::span(files).first<4>(),
                 [&](std::FILE* out) { write_block(out, raw); });

    write_output(files[5], std::span(files).first<5>(),
                 [&](std::FILE* out) { write_d88_output(out, kRawDiskFileName, raw); });
    return 0;
}

}  // namespace zolvane
