// The tool's line for a file it would write onto another of its run's
// files, which the verifier quotes as the tool says it.
#pragma once

#include <span>

namespace zolvane {

// "NAME is the same file as OTHER", into `line` (see record_lines.hpp's
// MessageLine), cut to fit and always ended by a zero byte.
void format_same_file(std::span<char> line, const char* name, const char* other);

}  // namespace zolvane
