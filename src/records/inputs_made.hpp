// What the run's inputs make, for zolvane-patch make to compare IMAGE or
// TEXT with: the program image read and patched, with where the patch
// file's records ended and which bytes they write; and for an image, that
// image alone, made as the tool makes it. The patch file is read once.
#pragma once

#include <optional>

#include "convert/patch_writes.hpp"
#include "layout/working_storage.hpp"
#include "media/image_formats.hpp"
#include "media/image_set.hpp"
#include "pipeline/pipeline.hpp"

namespace zolvane {

// Over 240 KB with the images' rooms: keep it in static storage, where
// members that start zero take no time to set up.
struct InputsMade {
    ProgramImage program{};
    RecordsEnd records_end{};  // where the records of patch.bin ended, and how
    PatchWrites writes{};      // the bytes they write (`written` alone)
    BootTrack boot_track{};    // read only for a format that holds it
    ImageSet images{};         // the image of the kind asked for alone is made
};

// Reads the program image from `inputs.program`, lays the records of
// `inputs.patch` over it (none for a null patch) and marks the bytes they
// write; then, given `kind`, reads the boot track from `inputs.loader` where
// that format holds one, and makes the image of `kind`. With no `kind` (a
// screen text) no image is made and the loader is not read.
PipelineResult make_from_inputs(const OpenedInputs& inputs, std::optional<ImageKind> kind,
                                InputsMade& made);

}  // namespace zolvane
