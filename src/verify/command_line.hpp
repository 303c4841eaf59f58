// The verifier's command line:
//   zolvane-verify [--json] [DIR]
//   zolvane-verify --map [--json] [DIR]
//   zolvane-verify --where CELL|ROW,COLUMN [--json]
//   zolvane-verify --screen [--codes | --attributes] [FILE]
//   zolvane-verify --screen --table
//   zolvane-verify -h | --help | --version
#pragma once

#include <span>
#include <string>

#include "checks/screen.hpp"

namespace zolvane {

enum class Mode { check, map, where, screen, table, help, version };

struct Command {
    Mode mode = Mode::check;
    bool json = false;
    ScreenView view = ScreenView::characters;
    std::size_t cell = 0;  // of --where: 0-1,023
    std::string operand;   // DIR or FILE; empty: the default
    std::string error;     // what is wrong with the command line, if anything:
                           // "unrecognized option '--x'", "extra operand 'two'"
};

// The arguments after the program's name, walked as parse_arguments()
// walks them (command_line/options.hpp). The first --help (-h) or
// --version wins over everything else on the line but an option that
// cannot be walked before it.
Command parse_command_line(std::span<const char* const> args);

// The lines of usage, each ended by "\n".
extern const char* const kUsage;

}  // namespace zolvane
