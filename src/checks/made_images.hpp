// The images as zolvane-images makes them from its inputs, made in memory
// by the same code: the program image loaded, its screen finished and the
// patch file laid over it, the boot track loaded from the loader, and the
// three images composed.
#pragma once

#include <filesystem>
#include <string>

#include "layout/working_storage.hpp"
#include "media/d88_image.hpp"
#include "media/tape_image.hpp"

namespace zolvane {

struct MadeImages {
    ProgramImage program;
    BootTrack boot_track;
    TapeImage tape;
    RawDisk raw;
    D88Image d88;
};

enum class MadeOutcome {
    made,
    unreadable,  // an input cannot be opened or read
    bad_patch,   // the patch file holds a bad record: the tool makes no image
};

struct Made {
    MadeOutcome outcome;
    const char* file;     // the input at fault
    std::string message;  // why it cannot be read, or the tool's message for the bad record
};

// The program image from `program` and "patch.bin" in `dir`, finished and
// patched; the tool's own steps in its own order.
Made make_program_image(const std::filesystem::path& dir, const char* program, ProgramImage& image);

// All of `made` from "zolvane.bin", "patch.bin" and "loader.bin" in `dir`.
Made make_images(const std::filesystem::path& dir, MadeImages& made);

}  // namespace zolvane
