// End-to-end runs of the built tool, each in a directory of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "driver/working_storage.hpp"
#include "media/tape_image.hpp"
#include "support/run_tool.hpp"

namespace zolvane {
namespace {

using test::Bytes;
using test::counting_bytes;
using test::slice;
using Names = std::vector<std::string>;

constexpr std::size_t kScreenStart = kTextScreenPayloadOffset;  // payload offset

class Run : public ::testing::Test {
protected:
    test::ToolRun tool;
    Bytes image = counting_bytes(kProgramImageSize, 0x11);
    Bytes patch;
    Bytes loader = counting_bytes(100, 0xF0);

    void put_inputs() const {
        tool.put("zolvane.bin", image);
        tool.put("patch.bin", patch);
        tool.put("loader.bin", loader);
    }
};

TEST_F(Run, TapeImageCarriesThePayload) {
    put_inputs();
    const auto result = tool.run();

    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "output to zolvane2.p6\n");
    EXPECT_EQ(result.err, "");
    const Bytes tape = tool.get("zolvane2.p6");
    ASSERT_EQ(tape.size(), kTapeImageSize);
    EXPECT_EQ(slice(tape, 0, 16), (Bytes{0xD3, 0xD3, 0xD3, 0xD3, 0xD3, 0xD3, 0xD3, 0xD3, 0xD3, 0xD3,
                                         'M', 'A', 'I', 'N', 0, 0}));
    // Outside the text screen the payload passes through untouched.
    EXPECT_EQ(slice(tape, 16, kScreenStart), slice(image, 7, kScreenStart));
}

TEST_F(Run, ShortAndLongProgramImages) {
    // An empty image reads as zeros; bytes beyond the image's size are never read.
    put_inputs();
    tool.put("zolvane.bin", {});
    ASSERT_EQ(tool.run().status, 0);
    EXPECT_EQ(slice(tool.get("zolvane2.p6"), 16, kScreenStart), Bytes(kScreenStart, 0));

    tool.put("zolvane.bin", image);
    ASSERT_EQ(tool.run().status, 0);
    const Bytes exact = tool.get("zolvane2.p6");

    Bytes longer = image;
    longer.insert(longer.end(), 5000, 0x1A);
    tool.put("zolvane.bin", longer);
    ASSERT_EQ(tool.run().status, 0);
    EXPECT_EQ(tool.get("zolvane2.p6"), exact);
}

TEST_F(Run, ArgumentsChangeNothing) {
    put_inputs();
    const auto plain = tool.run();
    const Bytes tape = tool.get("zolvane2.p6");
    const auto with_args = tool.run({"--help", "-o", "elsewhere.p6"});
    EXPECT_EQ(with_args.status, plain.status);
    EXPECT_EQ(with_args.out, plain.out);
    EXPECT_EQ(tool.get("zolvane2.p6"), tape);
    EXPECT_FALSE(tool.has("elsewhere.p6"));
}

TEST_F(Run, AnEarlierOutputIsReplacedWhole) {
    put_inputs();
    tool.put("zolvane2.p6", Bytes(30'000, 0x55));
    ASSERT_EQ(tool.run().status, 0);
    EXPECT_EQ(tool.get("zolvane2.p6").size(), kTapeImageSize);
}

TEST_F(Run, MissingProgramImageStopsBeforeAnyOutput) {
    put_inputs();
    std::filesystem::remove(tool.work / "zolvane.bin");
    const auto result = tool.run();
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "cannot open zolvane.bin for reading\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(test::file_names(tool.work), (Names{"loader.bin", "patch.bin"}));
}

TEST_F(Run, TapeImageThatCannotBeCreated) {
    put_inputs();
    std::filesystem::create_directory(tool.work / "zolvane2.p6");
    const auto result = tool.run();
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "cannot open zolvane2.p6 for writing\n");
    EXPECT_EQ(result.err, "");
}

#if !defined(_WIN32)
// A directory opens for reading on POSIX systems but cannot be read: that is
// a failure, not an empty program image.
TEST_F(Run, UnreadableProgramImageIsAFailure) {
    put_inputs();
    std::filesystem::remove(tool.work / "zolvane.bin");
    std::filesystem::create_directory(tool.work / "zolvane.bin");
    const auto result = tool.run();
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "cannot read zolvane.bin\n");
    EXPECT_EQ(test::file_names(tool.work), (Names{"loader.bin", "patch.bin", "zolvane.bin"}));
}

// Writes to /dev/full fail when the stream is flushed: no progress line, status 1.
TEST_F(Run, TapeImageThatCannotBeWritten) {
    put_inputs();
    std::filesystem::create_symlink("/dev/full", tool.work / "zolvane2.p6");
    const auto result = tool.run();
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "cannot write zolvane2.p6\n");
    EXPECT_EQ(result.err, "");
}
#endif

}  // namespace
}  // namespace zolvane
