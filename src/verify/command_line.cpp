#include "verify/command_line.hpp"

#include <array>
#include <cstdint>
#include <string_view>

#include "command_line/options.hpp"

namespace zolvane {

namespace {

enum class Option : std::uint8_t { json, screen, codes, attributes, help, version };

// In the order of Option.
constexpr std::array<OptionSpec, 6> kOptions{{
    {"json", '\0', false},
    {"screen", '\0', false},
    {"codes", '\0', false},
    {"attributes", '\0', false},
    {"help", 'h', false},
    {"version", '\0', false},
}};
static_assert(valid_option_table(kOptions));

}  // namespace

const char* const kUsage =
    "Usage: zolvane-verify [--json] [DIR]\n"
    "       zolvane-verify --screen [--codes | --attributes] [FILE]\n";

Command parse_command_line(std::span<const char* const> args) {
    Command command;
    const ParsedArguments parsed = parse_arguments(kOptions, args);
    bool screen = false;
    bool view_given = false;
    for (const FoundOption& found : parsed.options) {
        switch (static_cast<Option>(found.spec)) {
            case Option::help:
                command.mode = Mode::help;
                return command;
            case Option::version:
                command.mode = Mode::version;
                return command;
            case Option::json:
                command.json = true;
                break;
            case Option::screen:
                screen = true;
                break;
            case Option::codes:
            case Option::attributes:
                if (view_given && command.error.empty()) {
                    command.error = "--codes and --attributes exclude each other";
                }
                view_given = true;
                command.view = static_cast<Option>(found.spec) == Option::codes
                                   ? ScreenView::codes
                                   : ScreenView::attributes;
                break;
        }
    }
    if (parsed.error) {
        command.error = usage_fault_words(*parsed.error);
        return command;
    }
    if (!command.error.empty()) return command;
    for (const std::string& operand : parsed.operands) {
        if (operand.empty()) {  // names no directory, and not the current one
            command.error = "an empty DIR or FILE names nothing";
            return command;
        }
    }
    if (parsed.operands.size() > 1) {
        command.error = "extra operand '" + parsed.operands[1] + "'";
        return command;
    }
    if (!parsed.operands.empty()) command.operand = parsed.operands[0];
    if (screen) {
        command.mode = Mode::screen;
        if (command.json) command.error = "--json shows the checks, not the screen";
    } else if (view_given) {
        command.error = "--codes and --attributes go with --screen";
    }
    return command;
}

}  // namespace zolvane
