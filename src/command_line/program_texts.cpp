#include "command_line/program_texts.hpp"

#include "about/project_texts.hpp"
#include "words/shown_name.hpp"

namespace zolvane {

std::string usage_error_text(std::string_view program, std::string_view words) {
    const std::string name(program);
    return name + ": " + shown_name(words) + "\nTry '" + name + " --help'.\n";
}

std::string help_ending(std::string_view program) {
    return "\nFull documentation: man " + std::string(program) + "\n" + kReportBugsLine;
}

std::string version_text(std::string_view program) {
    return std::string(program) + " (zolvane-images) " ZOLVANE_VERSION "\n" + kCopyrightLines;
}

}  // namespace zolvane
