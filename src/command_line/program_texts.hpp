// The texts that zolvane-verify and zolvane-patch word alike: a usage
// error, the end of --help and the whole of --version. The version, the
// copyright and the address for reports are the project's, set once in
// its build.
#pragma once

#include <string>
#include <string_view>

namespace zolvane {

// A usage error: "PROGRAM: WORDS" and "Try 'PROGRAM --help'.", each ended
// by "\n", WORDS on one line in UTF-8 as names are shown (they may quote an
// argument as given).
std::string usage_error_text(std::string_view program, std::string_view words);

// The lines that end PROGRAM's --help, after an empty one: where to read
// more, and where to report problems.
std::string help_ending(std::string_view program);

// PROGRAM's --version: "PROGRAM (zolvane-images) VERSION", the copyright
// and the licence, each line ended by "\n".
std::string version_text(std::string_view program);

}  // namespace zolvane
