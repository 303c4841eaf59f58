/*
 * Joins file, severity and text with colons; a severity that isn't error reads as "warning".
 */
#include "words/diagnostic.hpp"

namespace zolvane {

std::string diagnostic_words(const Diagnostic& diagnostic) {
    const char* severity = diagnostic.severity == Severity::error ? "error" : "warning";
    return diagnostic.file + ": " + severity + ": " + diagnostic.text;
}

}  // namespace zolvane
