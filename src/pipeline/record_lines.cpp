/*
 * Writes the offset and name of a bad patch record into one of two fixed sentences; snprintf()
 * cuts a long name to the span's size.
 */
#include "pipeline/record_lines.hpp"

#include <cstdio>

namespace zolvane {

// clang-format off
void format_patch_does_not_fit(std::span<char> line, long long offset, const char* name)
    { std::snprintf(line.data(), line.size(), "patch record at byte %lld of %s does not fit the image", offset, name); }
void format_patch_cut_short(std::span<char> line, long long offset, const char* name)
    { std::snprintf(line.data(), line.size(), "patch record at byte %lld of %s is cut short", offset, name); }
// clang-format on

}  // namespace zolvane
