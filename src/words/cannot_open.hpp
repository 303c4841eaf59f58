// The words of a file that would not open, with the system's reason, as
// both companions say them.
#pragma once

#include <string>

namespace zolvane {

// "cannot open NAME for reading: REASON", REASON the system's words for
// `reason`, a C library's error number: "cannot open patch.bin for
// reading: No such file or directory". Where the line names the file
// before it, NAME is "it".
std::string cannot_open_words(const std::string& name, int reason);

}  // namespace zolvane
