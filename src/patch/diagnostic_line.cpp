/*
 * Builds the printed line of a finding and hands it to say().
 */
#include "patch/diagnostic_line.hpp"

#include "patch/say.hpp"

namespace zolvane {

std::string patch_line(const Diagnostic& diagnostic) {
    return (diagnostic.severity == Severity::error ? diagnostic.text
                                                   : diagnostic_words(diagnostic)) +
           '\n';
}

void say_diagnostic(const Diagnostic& diagnostic) {
    // Passed as an argument, so a percent sign in a file name is not read as a format.
    say("%s", patch_line(diagnostic).c_str());
}

}  // namespace zolvane
