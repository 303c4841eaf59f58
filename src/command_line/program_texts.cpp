/*
 * Builds texts that more than one program prints; each function returns a new string and prints
 * nothing, leaving the stream to its caller.
 */
#include "command_line/program_texts.hpp"

#include "words/json_writer.hpp"

namespace zolvane {

std::string usage_error_text(std::string_view program, std::string_view words) {
    const std::string name(program);
    return name + ": " + shown_name(words) + "\nTry '" + name + " --help'.\n";
}

std::string help_ending(std::string_view program) {
    return "\nFull documentation: man " + std::string(program) +
           "\n"
           "Report bugs to: " ZOLVANE_BUG_ADDRESS "\n";
}

std::string version_text(std::string_view program) {
    // The macros must expand to string literals, since they are joined with their neighbours at
    // compile time.
    return std::string(program) +
           " (zolvane-images) " ZOLVANE_VERSION
           "\n"
           "Copyright (C) " ZOLVANE_COPYRIGHT
           "\n"
           "License MIT: <https://opensource.org/licenses/MIT>.\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

}  // namespace zolvane
