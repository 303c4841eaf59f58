// A work directory holding the bundled sample inputs and the images that a
// run of the built zolvane-images made from them there.
#pragma once

#include <string>

#include "support/run_tool.hpp"

namespace zolvane::test {

// Puts the sample inputs into `tool`'s work directory and runs the tool
// there; throws if the run fails.
void make_good_run(const ToolRun& tool);

// The lines of `text` that start with `prefix`, each with its "\n".
std::string lines_starting(const std::string& text, const std::string& prefix);

}  // namespace zolvane::test
