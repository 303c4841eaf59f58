// The steps that every program makes its images with, in memory, each a
// call of its own that the program sequences: the program image read from
// "zolvane.bin" and its text screen finished; the patch file's records laid
// over it; the boot track read from the loader; then each image asked for,
// composed by its format's record (media/image_set.hpp). Each program opens
// its inputs itself and turns each step's result into its own words and
// status: nothing here opens, prints or ends the run.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "convert/patch_file.hpp"
#include "convert/patch_writes.hpp"
#include "layout/working_storage.hpp"
#include "media/image_set.hpp"

namespace zolvane {

// The pipeline's inputs, in the order in which it reads them.
enum class PipelineInput { program, patch, loader };

// The fixed name of `input`: "zolvane.bin", "patch.bin" or "loader.bin".
const char* file_name_of(PipelineInput input);

// The way a step stopped, if it did.
enum class PipelineStep {
    made,                 // it did not: what it makes is made
    reading,              // reading `input` failed
    record_does_not_fit,  // the patch record at `record_offset` reaches beyond the image
    record_cut_short,     // the patch file ends inside the record at `record_offset`
};

struct PipelineResult {
    PipelineStep step;
    PipelineInput input;      // the input at fault, unless made
    long long record_offset;  // with a bad patch record: where it starts in the patch file
};

// The tool's line, without its line end, for the bad patch record that
// stopped `result`, which every program says alike; empty when no bad
// record did.
std::string bad_record_line(const PipelineResult& result);

// Reads the program image from `program`, an open binary stream at its
// start, into `image`, and finishes its text screen.
PipelineResult read_program(std::FILE* program, ProgramImage& image);

// Where the patch file's records ended, and how: after the last whole
// record (at the file's end, or before a cut length), or at the start of
// the bad record that stopped them.
struct RecordsEnd {
    std::uint64_t offset = 0;
    PatchEnd ended = PatchEnd::clean;
};

// Lays the records of `patch`, an open binary stream at its start, over
// `image`, to the end of the file or the first bad record, and gives in
// `end` where and how they ended; with `writes`, it also marks there the
// bytes that they write. A null `patch` is a patch of no records. On any
// result but made the image is part-made, for no output to use.
PipelineResult lay_patch(std::FILE* patch, ProgramImage& image, RecordsEnd& end,
                         PatchWrites* writes = nullptr);

// Reads the boot track from `loader`, an open binary stream at its start.
PipelineResult read_boot_track(std::FILE* loader, BootTrack& boot_track);

// The three inputs opened before, each at its start; a null patch stands
// for no patch at all. Their opener closes them.
struct OpenedInputs {
    std::FILE* program;
    std::FILE* patch;
    std::FILE* loader;
};

// Everything the inputs make: the program image finished and patched, the
// boot track, and every image of the registry.
struct PipelineImages {
    ProgramImage program;
    BootTrack boot_track;
    ImageSet images;
};

// The program image alone, read and patched, for a program that needs no
// image: read_program(), then lay_patch().
PipelineResult make_program_image(const OpenedInputs& inputs, ProgramImage& image);

// Every step and every image, for a program that compares them all: the
// program image, then the boot track, then each image in the registry's
// order. On a failed loader no image is made.
PipelineResult make_images(const OpenedInputs& inputs, PipelineImages& made);

}  // namespace zolvane
