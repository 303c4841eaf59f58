// zolvane-verify --screen: the finished text screen, its characters in
// UTF-8 as JIS X 0201, or its codes or attributes in hexadecimal.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/good_run.hpp"
#include "support/run_tool.hpp"

namespace zolvane {
namespace {

using test::Bytes;
using test::operator+;

// The sample's finished screen as the verifier shows it: row 21's zero
// bytes are no character (MIDDLE DOT, C2 B7). Every row is 40 characters;
// the 24 cells after row 24 are blanks.
std::string sample_screen() {
    std::string screen;
    for (const char* row : test::kSampleScreenRows) {
        if (row == nullptr) {
            for (int i = 0; i < 40; ++i) screen += "\xC2\xB7";
        } else {
            screen += row + std::string(40 - std::string(row).size(), ' ');
        }
        screen += '\n';
    }
    return screen + std::string(24, ' ') + '\n';
}

TEST(VerifyScreen, SampleScreenInUtf8FromEveryImageAndTheInputs) {
    test::ToolRun tool;
    test::make_good_run(tool);
    const std::string expected = sample_screen();
    for (const char* file : {"", "zolvane2.p6", "zolvane.dsk", "zolvane.d88", "zolvane.bin"}) {
        SCOPED_TRACE(file);
        std::vector<std::string> args = {"--screen"};
        if (file[0] != '\0') args.emplace_back(file);
        const auto result = test::run_verify(tool.work, args);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, expected);
        EXPECT_EQ(result.err, "");
    }
    // A file in another directory; an image told by its size alone.
    std::filesystem::copy_file(tool.work / "zolvane.d88", tool.scratch.path / "disk.image");
    const auto by_size = test::run_verify(tool.scratch.path, {"--screen", "disk.image"});
    EXPECT_EQ(by_size.status, 0);
    EXPECT_EQ(by_size.out, expected);
    const auto elsewhere = test::run_verify(tool.scratch.path, {"--screen", "work/zolvane.bin"});
    EXPECT_EQ(elsewhere.out, expected);
}

TEST(VerifyScreen, CodesAndAttributesInHexadecimal) {
    test::ToolRun tool;
    test::make_good_run(tool);
    const auto row_of = [](const std::string& cell, int count) {
        std::string row = cell;
        for (int i = 1; i < count; ++i) row += ' ' + cell;
        return row + '\n';
    };
    const auto line = [](const std::string& text, int n) {
        std::size_t at = 0;
        for (int i = 0; i < n; ++i) at = text.find('\n', at) + 1;
        return text.substr(at, text.find('\n', at) + 1 - at);
    };

    const auto codes = test::run_verify(tool.work, {"--screen", "--codes", "zolvane.d88"});
    EXPECT_EQ(codes.status, 0);
    // "ZOLVANE" in the target's codes, which are ASCII for letters, then blanks.
    EXPECT_EQ(line(codes.out, 0), "5A 4F 4C 56 41 4E 45 " + row_of("20", 33));
    EXPECT_EQ(line(codes.out, 21), row_of("00", 40));
    EXPECT_EQ(line(codes.out, 25), row_of("20", 24));
    EXPECT_EQ(line(codes.out, 26), "");

    const auto attributes = test::run_verify(tool.work, {"--attributes", "--screen"});
    EXPECT_EQ(attributes.status, 0);
    EXPECT_EQ(line(attributes.out, 0), row_of("0F", 40));
    EXPECT_EQ(line(attributes.out, 1), row_of("8F", 40));
    EXPECT_EQ(line(attributes.out, 21), row_of("00", 40));
    EXPECT_EQ(attributes.out.size(), 25 * (40 * 3) + 24 * 3);

    // A view given twice, the second time shortened, is still the one view.
    const auto twice = test::run_verify(tool.work, {"--screen", "--codes", "zolvane.d88", "--co"});
    EXPECT_EQ(twice.status, 0);
    EXPECT_EQ(twice.out, codes.out);
    EXPECT_EQ(twice.err, "");
    const auto attributes_twice =
        test::run_verify(tool.work, {"--attributes", "--screen", "--attributes"});
    EXPECT_EQ(attributes_twice.status, 0);
    EXPECT_EQ(attributes_twice.out, attributes.out);
}

// Codes at the edges of the character table, laid on row 0 by the patch
// file in the target's codes: each shown as its character, in UTF-8 bytes
// taken from the Unicode code charts.
TEST(VerifyScreen, EdgesOfTheCharacterTable) {
    struct Edge {
        std::uint8_t code;
        const char* utf8;
    };
    const Edge edges[] = {
        {0x1F, "\xC2\xB7"},      // below the printable codes: MIDDLE DOT
        {0x20, " "},             // SPACE
        {0x5B, "["},             //
        {0x5C, "\xC2\xA5"},      // YEN SIGN, U+00A5
        {0x5D, "]"},             //
        {0x7D, "}"},             //
        {0x7E, "\xE2\x80\xBE"},  // OVERLINE, U+203E
        {0x7F, "\xC2\xB7"},      // no character
        {0xA0, "\xC2\xB7"},      //
        {0xA1, "\xEF\xBD\xA1"},  // HALFWIDTH IDEOGRAPHIC FULL STOP, U+FF61
        {0xDF, "\xEF\xBE\x9F"},  // HALFWIDTH KATAKANA SEMI-VOICED SOUND MARK, U+FF9F
        {0xE0, "\xC2\xB7"},      //
        {0xFF, "\xC2\xB7"},      //
        {0x00, "\xC2\xB7"},      //
    };
    Bytes codes;
    std::string shown;
    for (const Edge& edge : edges) {
        codes.push_back(edge.code);
        shown += edge.utf8;
    }
    test::ToolRun tool;
    test::make_good_run(tool);
    // Row 0's characters at image offset 0x4C07 on.
    tool.put("patch.bin", tool.get("patch.bin") + test::patch_record(0x4C07, codes));
    ASSERT_EQ(tool.run().status, 0);
    for (const char* file : {"zolvane2.p6", "zolvane.bin"}) {
        SCOPED_TRACE(file);
        const auto result = test::run_verify(tool.work, {"--screen", file});
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out.substr(0, result.out.find('\n')),
                  shown + std::string(40 - codes.size(), ' '));
    }
}

TEST(VerifyScreen, FilesWithoutAScreen) {
    test::ToolRun tool;
    test::make_good_run(tool);
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    tool.put("short.d88", test::slice(tool.get("zolvane.d88"), 0, 26'000));
    tool.put("other.txt", Bytes(100, 0x41));
    std::filesystem::create_directory(tool.work / "dir.p6");
    const Case cases[] = {
        {{"--screen", "nothing.p6"},
         2,
         "zolvane-verify: nothing.p6: cannot open it for reading: No such file or directory\n"},
        {{"--screen", "short.d88"},
         2,
         "zolvane-verify: short.d88: ends before the screen does (26000 bytes)\n"},
        {{"--screen", "other.txt"},
         2,
         "zolvane-verify: other.txt: cannot tell which image it is: name it " +
             test::listed(&ImageFormat::ending, ", ") + " or .bin\n"},
        {{"--screen", "dir.p6"}, 2, "zolvane-verify: dir.p6: a directory, not a file\n"},
    };
    // No screen, so nothing on standard output, which may be the screen's
    // text file: why not, on standard error.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        const auto result = test::run_verify(tool.work, c.args);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, c.err);
    }
    // A program image whose patch file is bad: the tool's message, which is
    // no screen either.
    tool.put("patch.bin", {0x01, 0x00, 0x07});
    const auto bad_patch = test::run_verify(tool.work, {"--screen", "zolvane.bin"});
    EXPECT_EQ(bad_patch.status, 1);
    EXPECT_EQ(bad_patch.out, "");
    EXPECT_EQ(bad_patch.err,
              "zolvane-verify: patch.bin: patch record at byte 0 of patch.bin is cut short\n");
}

#if !defined(_WIN32)
// The screen saved as text before a build, by bash's redirection as a user
// types it: there is no tape image yet, so screen.txt gets nothing that
// `zolvane-patch make screen.txt` would then take for the screen, the
// terminal (standard error) gets why, and the status is 2. After the build
// the same line saves the screen, and says nothing.
TEST(VerifyScreen, SavedBeforeABuildTheTextFileGetsNothing) {
    test::ToolRun tool;
    tool.put_samples();
    const std::filesystem::path terminal = tool.scratch.path / "terminal.txt";
    const std::string command = "cd \"" + tool.work.string() + "\" && bash -c '" +
                                test::program_command(ZOLVANE_VERIFY_EXE) +
                                " --screen > screen.txt' 2>\"" + terminal.string() + "\"";
    const auto text = [](const test::Bytes& bytes) {
        return std::string(bytes.begin(), bytes.end());
    };

    EXPECT_EQ(test::run_command(command), 2);
    EXPECT_EQ(text(tool.get("screen.txt")), "");
    EXPECT_EQ(text(test::read_file(terminal)),
              "zolvane-verify: zolvane2.p6: cannot open it for reading: No such file or "
              "directory\n");

    ASSERT_EQ(tool.run().status, 0);
    EXPECT_EQ(test::run_command(command), 0);
    EXPECT_EQ(text(tool.get("screen.txt")), sample_screen());
    EXPECT_EQ(text(test::read_file(terminal)), "");
}
#endif

}  // namespace
}  // namespace zolvane
