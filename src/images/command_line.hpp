// The tool's command line. It builds from fixed names and takes no
// argument but a request for its help (-h, --help) or its version
// (--version), each long name shortened to any start of it (--h, --vers),
// and on Windows "/?" for help. They are walked as the companions walk
// theirs: the first of them wins over what follows it, and an option that
// cannot be taken before it stops the walk. Any other argument, an operand
// too, is a usage error: the run then opens no file, since a mistyped
// option must never build over the user's images.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace zolvane {

enum class Asked : std::uint8_t { build, help, version, usage_error };

// What is wrong with a command line the tool does not take.
enum class ArgumentFault : std::uint8_t {
    unrecognized_option,  // "--x"; `quoted`: the argument as given
    invalid_option,       // "-x"; `quoted`: the letter, a character of UTF-8 whole
    value_not_allowed,    // "--help=x"; `quoted`: the option's whole name
    extra_operand,        // anything else; `quoted`: the argument as given
};

struct ToolRequest {
    Asked asked = Asked::build;
    ArgumentFault fault = ArgumentFault::unrecognized_option;  // of a usage error
    std::string_view quoted;  // of a usage error: in the arguments, or a literal
};

// Walks `args`, the arguments after the program's name; nothing is copied.
ToolRequest read_command_line(std::span<const char* const> args);

}  // namespace zolvane
