// The bundled sample inputs are what their generator makes, byte for byte,
// and a run on them shows the finished screen that the README describes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/files.hpp"
#include "support/run_tool.hpp"

namespace zolvane {
namespace {

// A line as the sample maker ends it on this system's standard output.
#if defined(_WIN32)
constexpr const char* kLineEnd = "\r\n";
#else
constexpr const char* kLineEnd = "\n";
#endif

TEST(Samples, GeneratorReproducesTheCommittedInputs) {
    test::ScratchDir scratch;
    const std::string command =
        test::program_command(ZOLVANE_MAKE_SAMPLES_EXE) + " \"" + scratch.path.string() + '"';
    ASSERT_EQ(test::run_command(command), 0);

    for (const char* name : test::kInputNames) {
        SCOPED_TRACE(name);
        EXPECT_EQ(test::read_file(scratch.path / name), test::sample_input(name));
    }
}

// A directory where one of the three names is taken, by a file being edited
// or a link that leads nowhere: that one is named, none is written, and the
// file keeps its bytes.
TEST(Samples, GeneratorWritesOverNoFile) {
    struct Case {
        const char* taken;
        bool link;
    };
    const Case cases[] = {
        {"zolvane.bin", false},
        {"patch.bin", false},
        {"loader.bin", false},
#if !defined(_WIN32)
        {"loader.bin", true},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.taken) + (c.link ? ", a link" : ""));
        test::ScratchDir scratch;
        const auto dir = scratch.path / "samples";
        std::filesystem::create_directory(dir);
        const test::Bytes edited{'e', 'd', 'i', 't', 'e', 'd'};
        if (c.link) {
            std::filesystem::create_symlink("nowhere", dir / c.taken);
        } else {
            test::write_file(dir / c.taken, edited);
        }
        const auto said = scratch.path / "said.txt";
        const std::string command = test::program_command(ZOLVANE_MAKE_SAMPLES_EXE) + " \"" +
                                    dir.string() + "\" >\"" + said.string() + '"';
        EXPECT_EQ(test::run_command(command), 1);
        const test::Bytes text = test::read_file(said);
        EXPECT_EQ(
            std::string(text.begin(), text.end()),
            dir.string() + "/" + c.taken + " exists: no sample is written over a file" + kLineEnd);
        EXPECT_EQ(test::file_names(dir), std::vector<std::string>{c.taken});
        if (c.link) {
            EXPECT_FALSE(std::filesystem::exists(dir / "nowhere"));
        } else {
            EXPECT_EQ(test::read_file(dir / c.taken), edited);
        }
    }
}

TEST(Samples, RunShowsTheFinishedScreen) {
    test::ToolRun tool;
    tool.put_samples();
    const auto result = tool.run();
    ASSERT_EQ(result.status, 0);
    EXPECT_EQ(result.out, test::kAllOutputs);

    // The characters are the last 1,024 bytes of the tape image and of the
    // raw image, and the data of the D88 image's records 92-95.
    const test::Bytes tape = tool.get("zolvane2.p6");
    ASSERT_EQ(tape.size(), 20'496u);
    const test::Bytes characters = test::slice(tape, tape.size() - 1'024, 1'024);
    const test::Bytes raw = tool.get("zolvane.dsk");
    ASSERT_EQ(raw.size(), 24'576u);
    EXPECT_EQ(test::slice(raw, raw.size() - 1'024, 1'024), characters);
    const test::Bytes d88 = tool.get("zolvane.d88");
    ASSERT_EQ(d88.size(), 174'768u);
    for (std::size_t k = 92; k < 96; ++k) {
        EXPECT_EQ(test::slice(d88, 688 + 272 * k + 16, 256),
                  test::slice(characters, 256 * (k - 92), 256))
            << "record " << k;
    }

    const auto shown = [&](std::size_t first, std::size_t count) {
        return std::string(characters.begin() + static_cast<std::ptrdiff_t>(first),
                           characters.begin() + static_cast<std::ptrdiff_t>(first + count));
    };
    for (std::size_t row = 0; row < 25; ++row) {
        std::string expected = test::kSampleScreenRows[row] == nullptr
                                   ? std::string(40, '\0')
                                   : std::string(test::kSampleScreenRows[row]);
        expected.resize(40, ' ');
        EXPECT_EQ(shown(40 * row, 40), expected) << "row " << row;
    }
    EXPECT_EQ(shown(1'000, 24), std::string(24, ' ')) << "cells 1,000-1,023";
}

}  // namespace
}  // namespace zolvane
