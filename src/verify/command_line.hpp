// The verifier's command line:
//   zolvane-verify [--json] [DIR]
//   zolvane-verify --screen [--codes | --attributes] [FILE]
//   zolvane-verify --help | --version
#pragma once

#include <span>
#include <string>

#include "checks/screen.hpp"

namespace zolvane {

enum class Mode { check, screen, help, version };

struct Command {
    Mode mode = Mode::check;
    bool json = false;
    ScreenView view = ScreenView::characters;
    std::string operand;  // DIR or FILE; empty: the default
    std::string error;    // what is wrong with the command line, if anything
};

// The arguments after the program's name. The first --help or --version
// wins over everything after it; before it, an unknown option is an error.
Command parse_command_line(std::span<const char* const> args);

// The two lines of usage, each ended by "\n".
extern const char* const kUsage;

}  // namespace zolvane
