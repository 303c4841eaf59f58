// The D88 image of a run, read by D88 readers this project did not write
// (Debian's mame-tools): one identifies and decodes the whole disk, another
// reads single sectors by track, head and record. Skipped, never passed,
// where they are not installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/good_run.hpp"
#include "support/run_tool.hpp"

#if !defined(_WIN32)

namespace zolvane {
namespace {

using test::Bytes;

bool installed(const char* program) {
    return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs `command` in `dir` with its output kept in "reader.txt" there.
int run_in(const std::filesystem::path& dir, const std::string& command) {
    return std::system(("cd \"" + dir.string() + "\" && " + command + " >reader.txt 2>&1").c_str());
}

class RealReaders : public ::testing::Test {
  protected:
    test::ToolRun tool;
    Bytes raw;

    void SetUp() override {
        if (!installed("floptool") || !installed("imgtool")) {
            GTEST_SKIP() << "floptool and imgtool (Debian package mame-tools) are not installed";
        }
        test::make_good_run(tool);
        raw = tool.get("zolvane.dsk");
        ASSERT_EQ(raw.size(), 24'576u);
    }

    std::string reader_output() const {
        const Bytes text = tool.get("reader.txt");
        return std::string(text.begin(), text.end());
    }
};

TEST_F(RealReaders, FloptoolIdentifiesAndDecodesTheWholeDisk) {
    // identify checks, among other things, that the disk-size field equals
    // the file's length.
    ASSERT_EQ(run_in(tool.work, "floptool identify zolvane.d88"), 0);
    EXPECT_NE(reader_output().find(" - d88 "), std::string::npos) << reader_output();

    // The decoded dump, in track and record order, is the raw image and
    // then 0xFF to the end of the 163,840-byte disk.
    ASSERT_EQ(run_in(tool.work, "floptool flopconvert d88 trd zolvane.d88 out.trd"), 0)
        << reader_output();
    Bytes expected = raw;
    expected.resize(163'840, 0xFF);
    EXPECT_EQ(tool.get("out.trd"), expected);
}

TEST_F(RealReaders, ImgtoolReadsSectorsByTrackAndRecord) {
    const auto sector = [&](int track, int record) {
        const std::string command = "imgtool readsector d88_rsdos zolvane.d88 " +
                                    std::to_string(track) + " 0 " + std::to_string(record) +
                                    " sector.bin";
        EXPECT_EQ(run_in(tool.work, command), 0) << reader_output();
        return tool.get("sector.bin");
    };
    // Every sector of the raw image (tracks 0-5), then the first and the last
    // of the 0xFF-filled ones.
    for (int track = 0; track < 6; ++track) {
        for (int record = 1; record <= 16; ++record) {
            const std::size_t n = static_cast<std::size_t>(track * 16 + record - 1);
            ASSERT_EQ(sector(track, record), test::slice(raw, 256 * n, 256))
                << "track " << track << " record " << record;
        }
    }
    EXPECT_EQ(sector(6, 1), Bytes(256, 0xFF));
    EXPECT_EQ(sector(39, 16), Bytes(256, 0xFF));
}

}  // namespace
}  // namespace zolvane

#endif
