#include "images/command_line.hpp"

#include "about/option_letter.hpp"
#include "io/help_switch.hpp"

namespace zolvane {

namespace {

constexpr std::string_view kHelpName = "--help";
constexpr std::string_view kVersionName = "--version";

ToolRequest fault(ArgumentFault what, std::string_view quoted) {
    return {Asked::usage_error, what, quoted};
}

// "--name" or "--name=value": help or version, or the fault. The two long
// names share no start, so any start of either names it alone.
ToolRequest long_option(std::string_view arg) {
    const std::size_t equals = arg.find('=');
    const std::string_view name = arg.substr(0, equals);
    const bool help = name.size() > 2 && kHelpName.starts_with(name);
    const bool version = name.size() > 2 && kVersionName.starts_with(name);
    if (!help && !version) return fault(ArgumentFault::unrecognized_option, arg);
    if (equals != std::string_view::npos) {
        return fault(ArgumentFault::value_not_allowed, help ? kHelpName : kVersionName);
    }
    return {help ? Asked::help : Asked::version, {}, {}};
}

}  // namespace

ToolRequest read_command_line(std::span<const char* const> args) {
    bool options_ended = false;
    std::string_view operand;  // the first, refused once the walk finds no request
    bool have_operand = false;
    for (const char* const given : args) {
        const std::string_view arg = given;
        if (kSlashQuestionIsHelp && !options_ended && arg == "/?") return {Asked::help, {}, {}};
        if (options_ended || arg.size() < 2 || arg[0] != '-') {
            if (!have_operand) operand = arg;
            have_operand = true;
        } else if (arg == "--") {
            options_ended = true;
        } else if (arg[1] == '-') {
            return long_option(arg);
        } else if (arg[1] == 'h') {  // -h, or -h with letters after it, which it wins over
            return {Asked::help, {}, {}};
        } else {
            return fault(ArgumentFault::invalid_option, option_letter_at(arg.substr(1)));
        }
    }
    if (have_operand) return fault(ArgumentFault::extra_operand, operand);
    return {};
}

}  // namespace zolvane
