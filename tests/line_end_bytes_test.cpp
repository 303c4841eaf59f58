// Inputs full of the bytes that a file opened in text mode would change or
// stop at (0x0A, 0x0D, 0x1A): the outputs must be the same on every
// platform, so they are checked against SHA-256 digests that a Linux build
// made once (tests/golden/line-end-bytes.sha256, which no test writes). A
// failure prints the line of the file that the output now makes.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "support/run_tool.hpp"
#include "support/sha256.hpp"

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

std::map<std::string, std::string> golden_digests() {
    const std::string path = test::native_path(ZOLVANE_TESTS_DIR "/golden/line-end-bytes.sha256");
    std::ifstream in(path);
    EXPECT_TRUE(in.is_open()) << "cannot open " << path;
    std::map<std::string, std::string> digests;
    std::string digest, name;
    while (in >> digest >> name) digests[name] = digest;
    return digests;
}

TEST(LineEndBytes, OutputsMatchTheDigestsOfTheLinuxBuild) {
    test::ToolRun tool;
    tool.put("zolvane.bin", program_image());
    tool.put("patch.bin", patch_file());
    tool.put("loader.bin", line_end_run(300, 2));
    const auto result = tool.run();
    ASSERT_EQ(result.status, 0);
    EXPECT_EQ(result.out, test::kAllOutputs);

    const auto golden = golden_digests();
    ASSERT_EQ(golden.size(), 3u);
    for (const char* name : {"zolvane2.p6", "zolvane.dsk", "zolvane.d88"}) {
        SCOPED_TRACE(name);
        const std::string digest = test::sha256_hex(tool.get(name));
        EXPECT_EQ(digest, golden.at(name)) << "If this output is meant to change, its line in "
                                              "tests/golden/line-end-bytes.sha256 becomes:\n"
                                           << digest << "  " << name;
    }
}

// The digest itself against the standard's own examples.
TEST(LineEndBytes, Sha256KnownAnswers) {
    EXPECT_EQ(test::sha256_hex({}),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(test::sha256_hex({'a', 'b', 'c'}),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    const std::string two_blocks = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    EXPECT_EQ(test::sha256_hex(Bytes(two_blocks.begin(), two_blocks.end())),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

}  // namespace
}  // namespace zolvane
