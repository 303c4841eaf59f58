#include "pipeline/same_file_line.hpp"

#include <cstdio>

namespace zolvane {

void format_same_file(std::span<char> line, const char* name, const char* other) {
    std::snprintf(line.data(), line.size(), "%s is the same file as %s", name, other);
}

}  // namespace zolvane
