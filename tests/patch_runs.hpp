// Runs of the built zolvane-patch for its tests, in a work directory, with
// standard output sent where the test says, and the images and their
// places as the tests write them out by hand.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_tool.hpp"

namespace zolvane::test {

// Runs zolvane-patch with `args` in `work`. `out` is the shell's
// redirection of standard output (">>patch.bin"), or empty for a capture
// file beside `work`; standard error is always captured. Lines come in
// their "\n" form; standard output captured is kept byte for byte when
// `binary`.
RunResult run_patch(const std::filesystem::path& work, const std::vector<std::string>& args,
                    const std::string& out = {}, bool binary = false);

// The three images by name, and the file offset of payload byte `p` in
// each, written out from the formats: the tape's 16-byte header, the raw
// image's 4,096-byte boot track, the D88 image's 688-byte header and
// records of 16 header bytes and 256 data bytes, the payload being disk
// sectors 16-95.
inline constexpr const char* kImageNames[] = {"zolvane2.p6", "zolvane.dsk", "zolvane.d88"};
std::size_t payload_offset_in(const std::string& image, std::size_t p);

}  // namespace zolvane::test
