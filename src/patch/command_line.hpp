// zolvane-patch's command line:
//   zolvane-patch [show [--json] [FILE]]
//   zolvane-patch make [--fresh] [--undo] [-o FILE] IMAGE
//   zolvane-patch make [--fresh] [--undo] [-o FILE] [--codes | --attributes] TEXT
//   zolvane-patch -h | --help | --version
// Before the command only --help and --version; after it the command's
// options, anywhere among its operands, and --help and --version too.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "patch/make_command.hpp"

namespace zolvane {

enum class PatchMode : std::uint8_t { show, make, help, version };

struct PatchCommand {
    PatchMode mode = PatchMode::show;
    bool json = false;               // show --json
    std::string file = "patch.bin";  // show's FILE
    MakeRequest make;                // make's IMAGE or TEXT, its view, -o FILE and --fresh
    std::string error;               // what is wrong with the command line, if anything:
                                     // "unrecognized option '--x'", "missing operand"
};

// The arguments after the program's name; none show patch.bin. The first
// --help (-h) or --version wins over everything after the command's name
// but an option that cannot be walked before it.
PatchCommand parse_patch_command_line(std::span<const char* const> args);

}  // namespace zolvane
