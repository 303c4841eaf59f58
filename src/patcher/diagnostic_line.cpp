/*
 * Ends a finding's words with a newline, choosing those words by its severity.
 */
#include "patcher/diagnostic_line.hpp"

namespace zolvane {

std::string patch_line(const Diagnostic& diagnostic) {
    return (diagnostic.severity == Severity::error ? diagnostic.text
                                                   : diagnostic_words(diagnostic)) +
           '\n';
}

}  // namespace zolvane
