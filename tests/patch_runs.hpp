// The images and their places as the tests of zolvane-patch write them out
// by hand; the support's run_patch() runs the program.
#pragma once

#include <cstddef>
#include <string>

#include "support/run_tool.hpp"

namespace zolvane::test {

// The three images by name, and the file offset of payload byte `p` in
// each, written out from the formats: the tape's 16-byte header, the raw
// image's 4,096-byte boot track, the D88 image's 688-byte header and
// records of 16 header bytes and 256 data bytes, the payload being disk
// sectors 16-95.
inline constexpr const char* kImageNames[] = {"zolvane2.p6", "zolvane.dsk", "zolvane.d88"};
std::size_t payload_offset_in(const std::string& image, std::size_t p);

}  // namespace zolvane::test
