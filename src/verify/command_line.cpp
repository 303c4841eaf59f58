#include "verify/command_line.hpp"

#include <string_view>

namespace zolvane {

const char* const kUsage =
    "Usage: zolvane-verify [--json] [DIR]\n"
    "       zolvane-verify --screen [--codes | --attributes] [FILE]\n";

Command parse_command_line(std::span<const char* const> args) {
    Command command;
    bool screen = false;
    bool view_given = false;
    bool operand_given = false;
    bool options_end = false;
    for (const char* arg : args) {
        const std::string_view word = arg;
        if (!options_end && word.size() > 1 && word[0] == '-') {
            if (word == "--") {
                options_end = true;
            } else if (word == "--help" || word == "-h") {
                command.mode = Mode::help;
                return command;
            } else if (word == "--version") {
                command.mode = Mode::version;
                return command;
            } else if (word == "--json") {
                command.json = true;
            } else if (word == "--screen") {
                screen = true;
            } else if (word == "--codes" || word == "--attributes") {
                if (view_given) {
                    command.error = "--codes and --attributes exclude each other";
                    return command;
                }
                view_given = true;
                command.view = word == "--codes" ? ScreenView::codes : ScreenView::attributes;
            } else {
                command.error = "unknown option " + std::string(word);
                return command;
            }
            continue;
        }
        if (word.empty()) {  // names no directory, and not the current one
            command.error = "an empty DIR or FILE names nothing";
            return command;
        }
        if (operand_given) {
            command.error = "more than one DIR or FILE: " + std::string(word);
            return command;
        }
        operand_given = true;
        command.operand = word;
    }
    if (screen) {
        command.mode = Mode::screen;
        if (command.json) command.error = "--json shows the checks, not the screen";
    } else if (view_given) {
        command.error = "--codes and --attributes go with --screen";
    }
    return command;
}

}  // namespace zolvane
