// Inputs full of the bytes that a file opened in text mode would change or
// stop at (0x0A, 0x0D, 0x1A): the outputs must be the same on every
// platform. This run leaves them for the suite's script that checks them
// against SHA-256 digests that a Linux build made once
// (tests/golden/line-end-bytes.sha256, which no test writes); a difference
// prints the line of the file that the output now makes.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/run_tool.hpp"

namespace zolvane {
namespace {

using test::Bytes;
using test::operator+;

constexpr std::uint8_t kLineEndBytes[] = {0x0A, 0x0D, 0x1A, 0x0D, 0x0A, 0x1A, 0x00, 0xFF};

std::uint8_t line_end_byte(std::size_t i) {
    return kLineEndBytes[i % sizeof kLineEndBytes];
}

Bytes program_image() {
    Bytes image(20'487);
    for (std::size_t i = 0; i < image.size(); ++i) {
        image[i] = i % 2 == 0 ? line_end_byte(i / 2) : static_cast<std::uint8_t>(i * 37);
    }
    return image;
}

Bytes line_end_run(std::size_t count, std::size_t first) {
    Bytes bytes(count);
    for (std::size_t i = 0; i < count; ++i) bytes[i] = line_end_byte(first + i);
    return bytes;
}

// Lengths and addresses made of the same bytes: 0x000A at 0x0D0A, 0x001A at
// 0x1A0D, 13 bytes on the screen's characters, and an empty record.
Bytes patch_file() {
    return test::patch_record(0x0D0A, line_end_run(0x0A, 0)) +
           test::patch_record(0x1A0D, line_end_run(0x1A, 3)) +
           test::patch_record(0x4C07 + 0x0A, line_end_run(13, 1)) + test::patch_record(0x0A0A, {});
}

TEST(LineEndBytes, RunWritesItsOutputs) {
    const std::filesystem::path outputs = test::digested_dir("line-end-bytes");
    test::ToolRun tool;
    tool.put("zolvane.bin", program_image());
    tool.put("patch.bin", patch_file());
    tool.put("loader.bin", line_end_run(300, 2));
    const auto result = tool.run();
    ASSERT_EQ(result.status, 0);
    EXPECT_EQ(result.out, test::kAllOutputs);
    // Every output, so that one without its digest line fails the check.
    for (const test::OutputFile& output : test::kOutputs) {
        test::write_file(outputs / output.name, tool.get(output.name));
    }
}

}  // namespace
}  // namespace zolvane
