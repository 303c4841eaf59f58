// zolvane-patch make on a view of the screen, end to end: the text that
// zolvane-verify --screen prints, edited as a person edits it, comes back
// through its records as the screen zolvane-images writes; every fault in
// it stops the run with its place and nothing written.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "support/files.hpp"
#include "support/good_run.hpp"
#include "support/run_tool.hpp"

namespace zolvane {

namespace {

using test::Bytes;
using test::operator+;

Bytes bytes_of(const std::string& text) {
    return {text.begin(), text.end()};
}

// The lines, each ended by `end`.
std::string text_of(const std::vector<std::string>& lines, const std::string& end = "\n") {
    std::string text;
    for (const std::string& line : lines) text += line + end;
    return text;
}

// What an editor leaves of `line`: its trailing spaces stripped.
std::string stripped(std::string line) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

// The view that zolvane-verify prints in `tool`'s directory; `option` as
// make takes it ("--codes", "--attributes", or empty for the characters).
std::string view_in(const test::ToolRun& tool, const std::string& option) {
    std::vector<std::string> args = {"--screen"};
    if (!option.empty()) args.push_back(option);
    const test::RunResult shown = test::run_verify(tool.work, args);
    EXPECT_EQ(shown.status, 0) << shown.err;
    return shown.out;
}

std::vector<std::string> make_args(const std::string& option, const std::string& text) {
    std::vector<std::string> args = {"make"};
    if (!option.empty()) args.push_back(option);
    args.push_back(text);
    return args;
}

// Row 1 of the samples' screen, "SAMPLE SCREEN", as a translator changes
// it: cells 41, 51 and 52.
const std::string kEditedRow1 = "SIMPLE SCREAM";
// Its two records: the character of cell 41 at image offset 0x4C07 + 41,
// those of cells 51-52 at 0x4C07 + 51.
const Bytes kEditedRow1Records = {1, 0, 0x30, 0x4C, 'I', 2, 0, 0x3A, 0x4C, 'A', 'M'};
const char* const kEditedRow1Summary =
    "zolvane-patch: screen.txt: 2 records, 11 bytes, for 3 differing payload bytes in track 5, "
    "record 13; characters of 3 screen cells: cell 41 (row 1, column 1), cells 51-52 (row 1, "
    "columns 11-12)\n";

std::string padded(const std::string& line, std::size_t cells) {
    return line + std::string(cells - line.size(), ' ');
}

// Each view edited, its records appended to patch.bin, the tool run again:
// the verifier prints the edited view, filled out to its cells.
TEST(PatchText, RoundTripOfEachView) {
    struct Case {
        const char* option;
        std::size_t row;
        std::string line;   // as the editor leaves it
        std::string shown;  // as the verifier prints it after the build
    };
    const std::string hex_row = "80 41 0A 5C 7E A1 DF FF";  // codes without a character too
    std::string hex_line = hex_row;
    for (std::size_t cell = 8; cell < 40; ++cell) hex_line += " 20";
    std::string attribute_line = "0F 8F 0F 4E";
    for (std::size_t cell = 4; cell < 40; ++cell) attribute_line += " 0F";
    const Case cases[] = {
        {"", 1, kEditedRow1, padded(kEditedRow1, 40)},
        {"", 25, "\xEF\xBD\xB1\xC2\xA5\xE2\x80\xBE",
         "\xEF\xBD\xB1\xC2\xA5\xE2\x80\xBE" + std::string(21, ' ')},  // ｱ¥‾
        {"--codes", 2, hex_line, hex_line},
        {"--attributes", 0, attribute_line, attribute_line},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.option) + ", row " + std::to_string(c.row));
        test::ToolRun tool;
        test::make_good_run(tool);
        std::vector<std::string> lines = test::lines_of(view_in(tool, c.option));
        ASSERT_EQ(lines.size(), 26U);
        std::vector<std::string> expected = lines;
        expected[c.row] = c.shown;
        lines[c.row] = c.line;
        for (std::string& line : lines) line = stripped(line);
        tool.put("screen.txt", bytes_of(text_of(lines)));
        const test::RunResult made =
            test::run_patch(tool.work, make_args(c.option, "screen.txt"), ">>patch.bin");
        ASSERT_EQ(made.status, 0) << made.err;
        ASSERT_EQ(tool.run().status, 0);
        EXPECT_EQ(view_in(tool, c.option), text_of(expected));
    }
}

// The samples' screen with row 1 edited: its records written out by hand,
// on standard output, with -o, and the same from a CR LF file; the view
// as printed changes nothing.
TEST(PatchText, RecordsOfAnEditedLine) {
    test::ToolRun tool;
    test::make_good_run(tool);
    const std::string shown = view_in(tool, "");
    std::vector<std::string> lines = test::lines_of(shown);
    ASSERT_EQ(lines[1], padded("SAMPLE SCREEN", 40));
    lines[1] = kEditedRow1;
    const Bytes patch = tool.get("patch.bin");

    for (const char* end : {"\n", "\r\n"}) {
        SCOPED_TRACE(end[0] == '\r' ? "CR LF" : "LF");
        tool.put("screen.txt", bytes_of(text_of(lines, end)));
        const test::RunResult made = test::run_patch(tool.work, {"make", "screen.txt"}, {}, true);
        EXPECT_EQ(made.status, 0);
        EXPECT_EQ(made.out, std::string(kEditedRow1Records.begin(), kEditedRow1Records.end()));
        EXPECT_EQ(made.err, kEditedRow1Summary);
    }

    const test::RunResult whole =
        test::run_patch(tool.work, {"make", "-o", "whole.bin", "screen.txt"});
    EXPECT_EQ(whole.status, 0);
    EXPECT_EQ(whole.err, kEditedRow1Summary);
    EXPECT_EQ(tool.get("whole.bin"), patch + kEditedRow1Records);

    // As the verifier printed it, and in an upper-case name: no records.
    tool.put("SCREEN.TXT", bytes_of(shown));
    const test::RunResult none = test::run_patch(tool.work, {"make", "SCREEN.TXT"}, {}, true);
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "zolvane-patch: SCREEN.TXT: no differences in the screen\n");
    EXPECT_EQ(tool.get("patch.bin"), patch);
}

// The middle dots of the samples' row 21 stand for codes without a
// character: kept where they stood, edits beside them make records of their
// own cells alone.
TEST(PatchText, MiddleDotKeptWhereItStood) {
    test::ToolRun tool;
    test::make_good_run(tool);
    std::vector<std::string> lines = test::lines_of(view_in(tool, ""));
    std::string dots;
    for (std::size_t cell = 0; cell < 40; ++cell) dots += "\xC2\xB7";
    ASSERT_EQ(lines[21], dots);
    const std::string codes = view_in(tool, "--codes");
    ASSERT_NE(test::lines_of(codes)[21].find("00 "), std::string::npos);  // not one code for all
    // Cell 860 (row 21, column 20) typed over with 'A', the rest left.
    lines[21] = dots.substr(0, 40) + "A" + dots.substr(42);
    tool.put("screen.txt", bytes_of(text_of(lines)));
    const test::RunResult made = test::run_patch(tool.work, {"make", "screen.txt"}, {}, true);
    EXPECT_EQ(made.status, 0) << made.err;
    // 860 + 0x4C07 = 0x4F63.
    EXPECT_EQ(made.out, std::string("\x01\x00\x63\x4F"
                                    "A",
                                    5));
}

// --fresh with a text: the records alone make the edited screen from the
// program's, with no patch before them.
TEST(PatchText, FreshMakesThePatchAlone) {
    test::ToolRun tool;
    test::make_good_run(tool);
    std::vector<std::string> lines = test::lines_of(view_in(tool, ""));
    lines[1] = kEditedRow1;
    tool.put("screen.txt", bytes_of(text_of(lines)));
    const test::RunResult made =
        test::run_patch(tool.work, {"make", "--fresh", "-o", "patch.bin", "screen.txt"});
    ASSERT_EQ(made.status, 0) << made.err;
    // The samples' own patch changes row 23 too: its cells are in the records.
    EXPECT_NE(made.err.find("(row 23, "), std::string::npos) << made.err;
    ASSERT_EQ(tool.run().status, 0);
    lines[1] = padded(kEditedRow1, 40);
    EXPECT_EQ(view_in(tool, ""), text_of(lines));
}

// Each fault of a text, its line and status 2, and nothing written: not
// onto patch.bin appended to, not into -o FILE.
TEST(PatchText, FaultsStopTheRun) {
    test::ToolRun tool;
    test::make_good_run(tool);
    const std::vector<std::string> lines = test::lines_of(view_in(tool, ""));
    const std::vector<std::string> hex = test::lines_of(view_in(tool, "--codes"));
    const auto with = [](std::vector<std::string> edited, std::size_t row, std::size_t column,
                         const std::string& put) {
        edited[row].resize(column, ' ');
        edited[row] += put;
        return text_of(edited);
    };
    struct Case {
        const char* option;
        std::string text;
        std::string err;
    };
    const std::string not_screen =
        " is no character of the screen; the screen's characters are ASCII, \xC2\xA5, "
        "\xE2\x80\xBE and half-width katakana\n";
    const std::string lines_words = "the screen's 26 lines: 25 of 40 cells, then one of 24\n";
    const std::vector<std::string> first_25(lines.begin(), lines.begin() + 25);
    std::vector<std::string> twenty_seven = lines;
    twenty_seven.emplace_back("");
    const Case cases[] = {
        {"", with(lines, 7, 9, "\xE2\x82\xAC"),
         "zolvane-patch: screen.txt: error: row 7, column 9: '\xE2\x82\xAC' (U+20AC)" + not_screen},
        {"", with(lines, 0, 3, "\\"),
         "zolvane-patch: screen.txt: error: row 0, column 3: '\\' (U+005C)" + not_screen},
        {"", with(lines, 0, 0, "~"),
         "zolvane-patch: screen.txt: error: row 0, column 0: '~' (U+007E)" + not_screen},
        {"", with(lines, 2, 39, "\xEF\xBC\xA1"),
         "zolvane-patch: screen.txt: error: row 2, column 39: '\xEF\xBC\xA1' (U+FF21)" +
             not_screen},
        {"", with(lines, 3, 1, "\t"),
         "zolvane-patch: screen.txt: error: row 3, column 1: U+0009" + not_screen},
        {"", with(lines, 1, 0, "\xC2\xB7"),
         "zolvane-patch: screen.txt: error: row 1, column 0: '\xC2\xB7' (U+00B7) stands for the "
         "codes without a character, and the cell holds 'S', code 0x53; a code without a "
         "character is set in the codes' view\n"},
        {"", with(lines, 4, 0, std::string(41, 'X')),
         "zolvane-patch: screen.txt: error: row 4, column 40: 'X' (U+0058) is past the line's 40 "
         "cells\n"},
        {"", with(lines, 25, 0, std::string(25, 'X')),
         "zolvane-patch: screen.txt: error: row 25, column 24: 'X' (U+0058) is past the line's 24 "
         "cells\n"},
        {"", text_of(first_25),
         "zolvane-patch: screen.txt: error: the file ends after 25 lines, of " + lines_words},
        {"", text_of(twenty_seven),
         "zolvane-patch: screen.txt: error: line 27: past the end of " + lines_words},
        {"", with(lines, 8, 4, "\xF0\x9F\x98\x80"),
         "zolvane-patch: screen.txt: error: row 8, column 4: '\xF0\x9F\x98\x80' (U+1F600)" +
             not_screen},
        {"", "\xEF\xBB\xBF",
         "zolvane-patch: screen.txt: error: the file ends after 0 lines, of " + lines_words},
        {"", with(lines, 5, 2, "\xFF"),
         "zolvane-patch: screen.txt: error: row 5, column 2: byte 0xFF starts no UTF-8 character; "
         "the file is read as UTF-8\n"},
        {"--codes", with(hex, 6, 3, "G0"),
         "zolvane-patch: screen.txt: error: row 6, column 1: 'G' (U+0047) is no hexadecimal "
         "digit; a cell is two of 0-9 and A-F, the cells apart by spaces\n"},
        {"--attributes", with(hex, 0, 0, "0F 0F"),
         "zolvane-patch: screen.txt: error: row 0, column 2: the line ends after 2 of its 40 "
         "cells\n"},
        {"", std::string(64 * 1024 + 1, ' '),
         "zolvane-patch: screen.txt is longer than 65536 bytes, more than any view of the "
         "screen\n"},
    };
    const Bytes patch = tool.get("patch.bin");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        tool.put("screen.txt", bytes_of(c.text));
        const test::RunResult appended =
            test::run_patch(tool.work, make_args(c.option, "screen.txt"), ">>patch.bin");
        EXPECT_EQ(appended.status, 2);
        EXPECT_EQ(appended.err, c.err);
        std::vector<std::string> args = make_args(c.option, "screen.txt");
        args.insert(args.begin() + 1, {"-o", "new.bin"});
        const test::RunResult whole = test::run_patch(tool.work, args);
        EXPECT_EQ(whole.status, 2);
        EXPECT_EQ(whole.err, c.err);
        EXPECT_FALSE(tool.has("new.bin"));
    }
    EXPECT_EQ(tool.get("patch.bin"), patch);

    // A view of the codes exactly 64 KiB long, its last line's blanks, is
    // read: the bound is no byte short.
    std::vector<std::string> long_view = hex;
    long_view[25] += std::string(std::size_t{64} * 1024 - text_of(hex).size(), ' ');
    tool.put("screen.txt", bytes_of(text_of(long_view)));
    const test::RunResult longest =
        test::run_patch(tool.work, {"make", "--codes", "screen.txt"}, {}, true);
    EXPECT_EQ(longest.status, 0);
    EXPECT_EQ(longest.err, "zolvane-patch: screen.txt: no differences in the screen\n");
}

// The command line: a view option needs a view, and one of them alone; the
// text is one of the run's files for the standard streams.
TEST(PatchText, RefusedCommandLinesAndStreams) {
    test::ToolRun tool;
    test::make_good_run(tool);
    tool.put("screen.txt", bytes_of(view_in(tool, "")));
    struct Case {
        std::vector<std::string> args;
        std::string out;
        std::string err;
    };
    const Case cases[] = {
        {{"make", "--codes", "zolvane.d88"},
         ">>patch.bin",
         "zolvane-patch: --codes reads a view of the screen, a file ending in .txt, not an "
         "image\nTry 'zolvane-patch --help'.\n"},
        {{"make", "zolvane.dsk", "--attributes"},
         ">>patch.bin",
         "zolvane-patch: --attributes reads a view of the screen, a file ending in .txt, not an "
         "image\nTry 'zolvane-patch --help'.\n"},
        {{"make", "--codes", "--attributes", "screen.txt"},
         ">>patch.bin",
         "zolvane-patch: --codes and --attributes read different views; give one\nTry "
         "'zolvane-patch --help'.\n"},
        {{"make", "screen.txt"},
         ">>screen.txt",
         "zolvane-patch: standard output is the same file as screen.txt; nothing is written to "
         "it\n"},
    };
    const Bytes patch = tool.get("patch.bin");
    const Bytes text = tool.get("screen.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        const test::RunResult made = test::run_patch(tool.work, c.args, c.out);
        EXPECT_EQ(made.status, 2);
        EXPECT_EQ(made.err, c.err);
    }
    EXPECT_EQ(tool.get("patch.bin"), patch);
    EXPECT_EQ(tool.get("screen.txt"), text);
    // The same option twice is the one view.
    const test::RunResult twice =
        test::run_patch(tool.work, {"make", "--codes", "--codes", "screen.txt"}, {}, true);
    EXPECT_EQ(twice.status, 2);  // the characters read as codes
    EXPECT_NE(twice.err.find("is no hexadecimal digit"), std::string::npos) << twice.err;
}

}  // namespace

}  // namespace zolvane
