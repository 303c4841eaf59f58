// The tool's line for a bad patch record, which the verifier and
// zolvane-patch quote as the tool says it.
#pragma once

#include <array>
#include <cstddef>
#include <span>

namespace zolvane {

// A line of a message, cut to fit and always ended by a zero byte.
inline constexpr std::size_t kMessageLineSize = 256;
using MessageLine = std::array<char, kMessageLineSize>;

// "patch record at byte OFFSET of NAME does not fit the image", and
// "... is cut short", into `line`: `offset` is where the record starts,
// counted from 0.
void format_patch_does_not_fit(std::span<char> line, long long offset, const char* name);
void format_patch_cut_short(std::span<char> line, long long offset, const char* name);

}  // namespace zolvane
