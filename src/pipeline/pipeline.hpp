// The one pipeline that every program makes its images with, in memory:
// the program image read from "zolvane.bin", its text screen finished and
// the patch file laid over it; then the tape image, the boot track from the
// loader, and the raw and D88 images. Each program supplies its inputs
// through a provider, and turns the one result into its own words and
// status: nothing here prints or ends the run.
#pragma once

#include <cstdio>
#include <string>

#include "layout/working_storage.hpp"
#include "media/image_set.hpp"

namespace zolvane {

// The pipeline's inputs, in the order in which it asks for them.
enum class PipelineInput { program, patch, loader };

// The fixed name of `input`: "zolvane.bin", "patch.bin" or "loader.bin".
const char* file_name_of(PipelineInput input);

// What a provider gives for one input.
struct ProvidedInput {
    enum class Kind {
        stream,      // `stream`, open for reading at its start
        none,        // no such input: for the patch, no records at all; for
                     // the program or the loader, as not opened
        not_opened,  // it cannot be opened; the provider keeps why
    };
    Kind kind;
    std::FILE* stream;
};

// Each program's inputs: `open` is called once for each input, when the
// pipeline is about to read it, and `done` once for each stream it gave,
// as soon as the pipeline has read what it needs of it, before the next
// input is asked for or the result is handed back. `context` is the
// program's, passed to both.
struct InputProvider {
    void* context;
    ProvidedInput (*open)(void* context, PipelineInput input);
    void (*done)(void* context, PipelineInput input, std::FILE* stream);
};

// Three streams opened before, each at its start; a null patch stands for
// no patch at all. `done` leaves them open: their opener closes them.
struct OpenedInputs {
    std::FILE* program;
    std::FILE* patch;
    std::FILE* loader;
};

// The provider of `opened`, which must outlive it.
InputProvider provider_of(OpenedInputs& opened);

// The step that stopped the pipeline, if any.
enum class PipelineStep {
    made,                 // nothing did: the images asked for are made
    opening,              // `input` could not be opened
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

// The program image finished and patched, and the images made from it.
struct PipelineImages {
    ProgramImage program;
    ImageSet images;
};

// The first steps alone: the program image from the program, its screen
// finished, then the patch file's records laid over it, to the end of the
// file or the first bad record. On any result but made the image is
// part-made, for no output to use.
PipelineResult make_program_image(const InputProvider& inputs, ProgramImage& image);

// The last steps alone, from a finished program image: the tape image;
// only then is the loader asked for, so that a provider may write the tape
// image before the loader is opened or read; then the boot track from it,
// and the raw and D88 images. On a failed loader the tape image alone is
// made. Asks for the loader alone.
PipelineResult make_image_set(const InputProvider& inputs, const ProgramImage& program,
                              ImageSet& images);

// Every step: make_program_image(), then make_image_set().
PipelineResult make_images(const InputProvider& inputs, PipelineImages& made);

}  // namespace zolvane
