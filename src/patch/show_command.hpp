// zolvane-patch show: the records of a patch file, one line each, the
// warnings a person writing one wants, and a summary; or all of it as one
// JSON object.
#pragma once

#include <string>

namespace zolvane {

// Lists `file` on standard output. Gives the exit status: 0 listed, 1 the
// file holds a bad record (the tool's message on standard error, after the
// records before it), 2 it cannot be opened or read.
int show_patch_file(const std::string& file, bool json);

}  // namespace zolvane
