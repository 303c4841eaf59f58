// zolvane-patch's line for a finding about a file.
#pragma once

#include <string>

#include "words/diagnostic.hpp"

namespace zolvane {

// `diagnostic` with its line end: a warning as "FILE: warning: TEXT"; an
// error as its text alone, which names its file itself ("cannot read
// patch.bin").
std::string patch_line(const Diagnostic& diagnostic);

// Says `diagnostic` on standard error, after "zolvane-patch: ".
void say_diagnostic(const Diagnostic& diagnostic);

}  // namespace zolvane
