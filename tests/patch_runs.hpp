// The images and their places as the tests of zolvane-patch write them out
// by hand; the support's run_patch() runs the program.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "support/run_tool.hpp"

namespace zolvane::test {

// The images by name, in the registry's order, and the file offset of
// payload byte `p` in each: for the tool's first three written out from the
// formats (the tape's 16-byte header, the raw image's 4,096-byte boot track,
// the D88 image's 688-byte header and records of 16 header bytes and 256
// data bytes, the payload being disk sectors 16-95), for any other taken
// from its record's sector layout.
inline constexpr std::array<const char*, kImageKinds> kImageNames = [] {
    std::array<const char*, kImageKinds> names{};
    for (std::size_t i = 0; i < kImageKinds; ++i) names[i] = kImageFormats[i].file_name;
    return names;
}();
std::size_t payload_offset_in(const std::string& image, std::size_t p);

}  // namespace zolvane::test
