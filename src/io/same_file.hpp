// Whether a name leads to the same file as others, through links of either
// kind.
#pragma once

#include <span>

namespace zolvane {

// The first of `others` that is the same file as `name` (the same device
// and file number), or nullptr if `name` does not exist or is none of them.
// A name in `others` that does not exist is none of them.
const char* same_file_among(const char* name, std::span<const char* const> others);

}  // namespace zolvane
