// A view of the screen read back: the round trip of what screen_text
// prints, the edits a person makes, and each fault in its words.
#include "screen/read_view.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "checks/screen.hpp"
#include "pipeline/pipeline.hpp"
#include "screen/view_error_words.hpp"
#include "support/files.hpp"
#include "support/run_tool.hpp"

namespace zolvane {
namespace {

// The half before this index holds the attributes: a finished screen is 1,024 attribute bytes,
// then 1,024 codes. Cell n is therefore byte n in the attributes' view and byte 1024 + n in the
// other two. The 1,024 cells are 25 rows of 40 and a last row of 24.
constexpr std::size_t kCodes = 1024;  // where the codes start in a finished screen

// The screen that the bundled samples make.
FinishedScreen sample_screen() {
    // Both streams must outlive the call of make_program_image below, which gets their FILE
    // pointers.
    const test::ScratchStream program;
    const test::ScratchStream patch;
    for (const auto& [stream, name] :
         {std::pair{program.file, "zolvane.bin"}, std::pair{patch.file, "patch.bin"}}) {
        const test::Bytes bytes = test::sample_input(name);
        EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), stream), bytes.size());
        // The stream stands at its end after the write, so without this the next read would find
        // nothing. C also asks for a reposition between writing and reading the same stream.
        std::rewind(stream);
    }
    // One object in static storage serves all calls, and each call hands it to make_program_image
    // again. The function is thus not fit for use from several threads at once.
    static ProgramImage image{};
    // The third input stays null: the screen comes from the program and the patch file alone.
    OpenedInputs opened = {program.file, patch.file, nullptr};
    // EXPECT and not ASSERT, since an ASSERT returns without a value and does not compile in a
    // function that returns one. After a failure here the function still goes on to screen_of.
    EXPECT_EQ(make_program_image(opened, image).step, PipelineStep::made);
    return screen_of(image);
}

// The generator comes by reference so that its state moves on: successive calls give different
// screens, and a fixed seed gives the same series in each run.
FinishedScreen random_screen(std::mt19937& random) {
    FinishedScreen screen;
    for (auto& byte : screen) byte = static_cast<std::uint8_t>(random() & 0xFF);
    return screen;
}

// Hands the text's bytes to read_view as a span without copying them. The length goes along, so a
// NUL inside the text would not end it. `base` supplies what the view does not tell: the other
// half of the screen, and the codes that the characters' view shows as middle dots.
ViewRead read_text(const std::string& text, ScreenView view, const FinishedScreen& base) {
    return read_view(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                     view, base);
}

// Joins lines so that the last one ends in a newline too. That newline opens no further line, but
// an extra empty string in the list does, and an empty list gives an empty text; the fault cases
// use both.
std::string text_of(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + '\n';
    return text;
}

constexpr ScreenView kViews[] = {ScreenView::characters, ScreenView::codes, ScreenView::attributes};

// First each screen is printed and read back over itself, then the hexadecimal views are read over
// a different screen, which shows which half comes from the text and which from the base.
TEST(ReadView, EveryViewReadsBackAsTheScreen) {
    std::mt19937 random(20'261'225);
    // The sample screen must stay first: the second part of the test uses screens[0] as its base.
    // The all-zero screen has codes that the characters' view shows as middle dots.
    std::vector<FinishedScreen> screens = {sample_screen(), FinishedScreen{}};
    FinishedScreen every_code;
    for (std::size_t i = 0; i < every_code.size(); ++i) {
        // 7 has no factor in common with 256, so any 256 bytes in a row take all 256 values: i =
        // 36 gives 252, and i = 37 gives 259, stored as 3. Each half of the screen is four such
        // runs, so it holds every code and every attribute.
        every_code[i] = static_cast<std::uint8_t>(i * 7);
    }
    screens.push_back(every_code);
    for (int i = 0; i < 20; ++i) screens.push_back(random_screen(random));
    for (const FinishedScreen& screen : screens) {
        for (const ScreenView view : kViews) {
            SCOPED_TRACE(static_cast<int>(view));
            // The base is the screen itself, because the characters' view cannot tell apart the
            // codes without a character; their values can come back only from the base.
            const ViewRead read = read_text(screen_text(screen, view), view, screen);
            // The words after << are evaluated only if the assertion fails, so the error is not
            // dereferenced when there is none.
            ASSERT_FALSE(read.error) << view_error_words(*read.error);
            EXPECT_EQ(read.screen, screen);
        }
    }
    // The hexadecimal views give every byte, whatever the base.
    const FinishedScreen other = random_screen(random);
    // The characters' view is left out: over another base its middle dots would take that base's
    // codes, or be a fault where the base holds a character.
    for (const ScreenView view : {ScreenView::codes, ScreenView::attributes}) {
        const ViewRead read = read_text(screen_text(other, view), view, screens[0]);
        ASSERT_FALSE(read.error);
        // The half that the view prints, which must come from the text. The fixed-size first<> and
        // last<> give both arms of the conditional the same type.
        const auto half = view == ScreenView::codes ? std::span(other).last<kScreenCells>()
                                                    : std::span(other).first<kScreenCells>();
        // The opposite half, which must come from the base untouched.
        const auto kept = view == ScreenView::codes ? std::span(screens[0]).first<kScreenCells>()
                                                    : std::span(screens[0]).last<kScreenCells>();
        const auto got = std::span(read.screen);
        // std::span has no operator==, so the halves are compared element by element.
        EXPECT_TRUE(std::ranges::equal(
            view == ScreenView::codes ? got.last(kScreenCells) : got.first(kScreenCells), half));
        EXPECT_TRUE(std::ranges::equal(
            view == ScreenView::codes ? got.first(kScreenCells) : got.last(kScreenCells), kept));
    }
}

// What editors do to a file that changes nothing.
TEST(ReadView, WhatAnEditorLeavesChangesNothing) {
    const FinishedScreen base = sample_screen();
    // Each edit takes the whole printed text and returns it as an editor might save it. The result
    // must read back as the base in all three views, so an edit here may not change the meaning of
    // any cell.
    const std::vector<std::pair<const char*, std::function<std::string(const std::string&)>>>
        edits = {
            {"trailing blanks stripped",
             [](const std::string& text) {
                 std::string out;
                 // In the characters' view a row of spaces becomes an empty line here, and the
                 // cells missing at a line's end must read as spaces again.
                 for (std::string line : test::lines_of(text)) {
                     while (!line.empty() && line.back() == ' ') line.pop_back();
                     out += line + '\n';
                 }
                 return out;
             }},
            {"no newline at the end",
             [](const std::string& text) { return text.substr(0, text.size() - 1); }},
            {"CR LF line ends",
             [](const std::string& text) {
                 // The carriage return must count as part of the line end; taken as a character it
                 // would be a cell too many on a full line.
                 std::string out;
                 for (const char c : text)
                     out += c == '\n' ? std::string("\r\n") : std::string(1, c);
                 return out;
             }},
            {"a byte order mark", [](const std::string& text) { return "\xEF\xBB\xBF" + text; }},
        };
    for (const auto& [name, edit] : edits) {
        SCOPED_TRACE(name);
        for (const ScreenView view : kViews) {
            const ViewRead read = read_text(edit(screen_text(base, view)), view, base);
            ASSERT_FALSE(read.error) << view_error_words(*read.error);
            EXPECT_EQ(read.screen, base);
        }
    }
    // Lower case, more blanks between cells and around them.
    std::vector<std::string> lines = test::lines_of(screen_text(base, ScreenView::codes));
    // The seven codes written out below and these 33 spaces make the 40 cells of row 0.
    std::string blanks;
    for (int i = 0; i < 33; ++i) blanks += "  20";
    // The same codes as the sample's row 0, "ZOLVANE" and spaces, so the screen must not change.
    // Tabs and runs of blanks stand between the cells, before the first and after the last.
    lines[0] = "  5a\t4f  4c 56 41 4e 45" + blanks + "\t ";
    const ViewRead read = read_text(text_of(lines), ScreenView::codes, base);
    ASSERT_FALSE(read.error) << view_error_words(*read.error);
    EXPECT_EQ(read.screen, base);
}

// The expected screen starts as a copy of the base and gets just the edited cells, so comparing
// the whole screens also catches a change anywhere else.
TEST(ReadView, ChangedLineChangesOnlyItsCells) {
    const FinishedScreen base = sample_screen();
    std::vector<std::string> lines = test::lines_of(screen_text(base, ScreenView::characters));
    // Row 1 was "SAMPLE SCREEN": katakana, the yen sign and the overline,
    // and shorter than before, so that its end turns to spaces.
    lines[1] =
        "\xEF\xBD\xBD\xEF\xBD\xB8\xEF\xBE\x98\xEF\xBD\xB0\xEF\xBE\x9D \xC2\xA5"
        "1\xE2\x80\xBE";
    // Row 21 (cell 840 on), middle dots for 0x00, keeps them; its last cell
    // becomes '!'.
    ASSERT_EQ(base[kCodes + 840], 0x00);
    // The first 78 bytes are columns 0 to 38; the cut drops the last dot whole, and '!' takes
    // column 39. A cut at an odd byte would split a dot and make the text bad UTF-8.
    lines[21] = lines[21].substr(0, 78) + "!";  // 39 middle dots of 2 bytes
    ViewRead read = read_text(text_of(lines), ScreenView::characters, base);
    ASSERT_FALSE(read.error) << view_error_words(*read.error);
    FinishedScreen expected = base;
    // Half-width katakana map to codes by a fixed distance: U+FF7D, the first here, is 0xBD, and
    // U+FF98 is 0xD8. The yen sign takes 0x5C and the overline 0x7E, the places of the backslash
    // and the tilde in ASCII.
    const std::uint8_t row1[] = {0xBD, 0xB8, 0xD8, 0xB0, 0xDD, ' ', 0x5C, '1', 0x7E};
    for (std::size_t i = 0; i < 40; ++i) {
        // Row 1 starts at cell 40. Nine cells come from the new text and the other 31 turn to
        // 0x20, whatever the base held there.
        expected[kCodes + 40 + i] = i < sizeof row1 ? row1[i] : 0x20;
    }
    expected[kCodes + 840 + 39] = '!';
    EXPECT_EQ(read.screen, expected);

    // An attribute changes in the attributes' view alone.
    lines = test::lines_of(screen_text(base, ScreenView::attributes));
    // A cell takes three characters, two digits and a space, so cell 23 starts at 23 * 3 = 69. Row
    // 25 starts at cell 1,000.
    lines[25].replace(69, 2, "C3");  // cell 23 of 24: 1,023
    read = read_text(text_of(lines), ScreenView::attributes, base);
    ASSERT_FALSE(read.error);
    expected = base;
    // No kCodes here: attributes lie in the first half.
    expected[1023] = 0xC3;
    EXPECT_EQ(read.screen, expected);
}

// One edit of a good view and the error it must give, both as fields and as the sentence made of
// them.
struct FaultCase {
    const char* name;
    ScreenView view;
    // Changes the printed lines in place, and may add or remove some.
    std::function<void(std::vector<std::string>&)> edit;
    ViewFault fault;
    std::size_t line;
    // Counted from 0 in cells, not bytes or characters of the file: in "20 412" the fault is in
    // column 1. For a line that is too short it is the number of cells found.
    std::size_t column;
    std::string words;
};

TEST(ReadView, FaultsAsDataAndInWords) {
    const FinishedScreen base = sample_screen();
    const auto set = [](std::size_t index, const std::string& line) {
        // The closure keeps its own copies of the index and the line, because it runs long after
        // the string passed to `set` is gone.
        return [index, line](std::vector<std::string>& lines) { lines[index] = line; };
    };
    const std::string no_character =
        " is no character of the screen; the screen's characters are ASCII, \xC2\xA5, "
        "\xE2\x80\xBE and half-width katakana";
    const std::string lines_words = "the screen's 26 lines: 25 of 40 cells, then one of 24";
    const auto characters = ScreenView::characters;
    const auto codes = ScreenView::codes;
    // 40 cells as 2 + 39 * 3 = 119 characters, with no blank at the end. The cases cut it by
    // cells: substr(3) drops the first and leaves 39, and substr(0, 74) keeps 25, as 25 * 3 - 1 =
    // 74.
    const std::string hex_row = [] {
        std::string row = "20";
        for (int i = 1; i < 40; ++i) row += " 20";
        return row;
    }();
    // The UTF-8 cases sit at the edges of what is well formed: E0 81 81 would be an overlong 'A',
    // ED BF BF the surrogate U+DFFF, and the sequence cut short is followed by the line's newline.
    // A bad sequence is reported by its first byte, a well-formed character by its code point.
    const std::vector<FaultCase> cases = {
        {"euro sign", characters, set(7, "         \xE2\x82\xAC"), ViewFault::no_character, 8, 9,
         "row 7, column 9: '\xE2\x82\xAC' (U+20AC)" + no_character},
        {"backslash", characters, set(2, "\\"), ViewFault::no_character, 3, 0,
         "row 2, column 0: '\\' (U+005C)" + no_character},
        {"tilde", characters, set(2, "ab~"), ViewFault::no_character, 3, 2,
         "row 2, column 2: '~' (U+007E)" + no_character},
        {"full-width letter", characters, set(24, "PRESS \xEF\xBC\xA1"), ViewFault::no_character,
         25, 6, "row 24, column 6: '\xEF\xBC\xA1' (U+FF21)" + no_character},
        {"tab", characters, set(2, "a\tb"), ViewFault::no_character, 3, 1,
         "row 2, column 1: U+0009" + no_character},
        {"middle dot over a letter", characters, set(0, "Z\xC2\xB7"), ViewFault::middle_dot_over, 1,
         1,
         "row 0, column 1: '\xC2\xB7' (U+00B7) stands for the codes without a character, and "
         "the cell holds 'O', code 0x4F; a code without a character is set in the codes' view"},
        {"41 cells", characters, set(3, std::string(41, 'x')), ViewFault::too_many_cells, 4, 40,
         "row 3, column 40: 'x' (U+0078) is past the line's 40 cells"},
        {"25 cells on the last line", characters, set(25, std::string(24, ' ') + "\xEF\xBD\xB1"),
         ViewFault::too_many_cells, 26, 24,
         "row 25, column 24: '\xEF\xBD\xB1' (U+FF71) is past the line's 24 cells"},
        {"not UTF-8", characters, set(3, "AB\xFF"), ViewFault::not_utf8, 4, 2,
         "row 3, column 2: byte 0xFF starts no UTF-8 character; the file is read as UTF-8"},
        {"an overlong form", characters, set(3, "\xC0\xAF"), ViewFault::not_utf8, 4, 0,
         "row 3, column 0: byte 0xC0 starts no UTF-8 character; the file is read as UTF-8"},
        {"a surrogate", characters, set(3, "A\xED\xA0\x80"), ViewFault::not_utf8, 4, 1,
         "row 3, column 1: byte 0xED starts no UTF-8 character; the file is read as UTF-8"},
        {"cut short", characters, set(25, "\xEF\xBD"), ViewFault::not_utf8, 26, 0,
         "row 25, column 0: byte 0xEF starts no UTF-8 character; the file is read as UTF-8"},
        {"an overlong 'A'", characters, set(3, "AB\xE0\x81\x81"), ViewFault::not_utf8, 4, 2,
         "row 3, column 2: byte 0xE0 starts no UTF-8 character; the file is read as UTF-8"},
        {"the last surrogate", characters, set(3, "\xED\xBF\xBF"), ViewFault::not_utf8, 4, 0,
         "row 3, column 0: byte 0xED starts no UTF-8 character; the file is read as UTF-8"},
        {"a broken pair", characters, set(3, "A\xC3\xC3"), ViewFault::not_utf8, 4, 1,
         "row 3, column 1: byte 0xC3 starts no UTF-8 character; the file is read as UTF-8"},
        // Well formed, past the screen's characters: each by its code point,
        // in four hexadecimal digits or as many as it takes.
        {"U+10000", characters, set(3, "\xF0\x90\x80\x80"), ViewFault::no_character, 4, 0,
         "row 3, column 0: '\xF0\x90\x80\x80' (U+10000)" + no_character},
        {"U+1F600", characters, set(3, "\xF0\x9F\x98\x80"), ViewFault::no_character, 4, 0,
         "row 3, column 0: '\xF0\x9F\x98\x80' (U+1F600)" + no_character},
        {"U+100000", characters, set(3, "\xF4\x80\x80\x80"), ViewFault::no_character, 4, 0,
         "row 3, column 0: '\xF4\x80\x80\x80' (U+100000)" + no_character},
        {"U+10FFFF", characters, set(3, "\xF4\x8F\xBF\xBF"), ViewFault::no_character, 4, 0,
         "row 3, column 0: '\xF4\x8F\xBF\xBF' (U+10FFFF)" + no_character},
        // Control characters, C0 and C1, by their code point alone; the
        // no-break space after them as itself.
        {"U+001F", characters, set(2, "a\x1F"), ViewFault::no_character, 3, 1,
         "row 2, column 1: U+001F" + no_character},
        {"delete", characters, set(2, "a\x7F"), ViewFault::no_character, 3, 1,
         "row 2, column 1: U+007F" + no_character},
        {"the first C1 control", characters, set(2, "a\xC2\x80"), ViewFault::no_character, 3, 1,
         "row 2, column 1: U+0080" + no_character},
        {"the last C1 control", characters, set(2, "a\xC2\x9F"), ViewFault::no_character, 3, 1,
         "row 2, column 1: U+009F" + no_character},
        {"no-break space", characters, set(2, "a\xC2\xA0"), ViewFault::no_character, 3, 1,
         "row 2, column 1: '\xC2\xA0' (U+00A0)" + no_character},
        {"25 lines", characters, [](auto& lines) { lines.pop_back(); }, ViewFault::too_few_lines, 0,
         0, "the file ends after 25 lines, of " + lines_words},
        {"27 lines", characters, [](auto& lines) { lines.emplace_back(""); },
         ViewFault::too_many_lines, 27, 0, "line 27: past the end of " + lines_words},
        {"not hexadecimal", codes, set(0, "4G"), ViewFault::not_hexadecimal, 1, 0,
         "row 0, column 0: 'G' (U+0047) is no hexadecimal digit; a cell is two of 0-9 and A-F, "
         "the cells apart by spaces"},
        {"not UTF-8 among bytes", codes, set(0, "41 4\xC3"), ViewFault::not_utf8, 1, 1,
         "row 0, column 1: byte 0xC3 starts no UTF-8 character; the file is read as UTF-8"},
        {"three digits", codes, set(1, "20 412"), ViewFault::not_two_digits, 2, 1,
         "row 1, column 1: a cell of 3 hexadecimal digits; a cell is two, the cells apart by "
         "spaces"},
        {"one digit", codes, set(1, "20 4 1"), ViewFault::not_two_digits, 2, 1,
         "row 1, column 1: a cell of 1 hexadecimal digit; a cell is two, the cells apart by "
         "spaces"},
        {"39 bytes", codes, set(5, hex_row.substr(3)), ViewFault::too_few_cells, 6, 39,
         "row 5, column 39: the line ends after 39 of its 40 cells"},
        {"41 bytes", codes, set(5, hex_row + " 2A"), ViewFault::too_many_cells, 6, 40,
         "row 5, column 40: '2' (U+0032) is past the line's 40 cells"},
        {"25 bytes on the last line", ScreenView::attributes, set(25, hex_row.substr(0, 74)),
         ViewFault::too_many_cells, 26, 24,
         "row 25, column 24: '2' (U+0032) is past the line's 24 cells"},
        {"an empty file", codes, [](auto& lines) { lines.clear(); }, ViewFault::too_few_lines, 0, 0,
         "the file ends after 0 lines, of " + lines_words},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Printed afresh for each case, so that one case's edit does not reach the next.
        std::vector<std::string> lines = test::lines_of(screen_text(base, c.view));
        c.edit(lines);
        const ViewRead read = read_text(text_of(lines), c.view, base);
        // Ends the whole test if there is no error, as the checks below dereference it.
        ASSERT_TRUE(read.error);
        EXPECT_EQ(read.error->fault, c.fault);
        EXPECT_EQ(read.error->line, c.line);
        if (c.line != 0 && c.fault != ViewFault::too_many_lines) {
            EXPECT_EQ(read.error->row, c.line - 1);
        }
        EXPECT_EQ(read.error->column, c.column);
        EXPECT_EQ(view_error_words(*read.error), c.words);
    }
    // A byte order mark alone is no line.
    for (const ScreenView view : kViews) {
        // With the mark's three bytes skipped nothing is left, so the words must be those of an
        // empty file, in the hexadecimal views as well.
        const ViewRead read = read_text("\xEF\xBB\xBF", view, base);
        ASSERT_TRUE(read.error);
        EXPECT_EQ(view_error_words(*read.error), "the file ends after 0 lines, of " + lines_words);
    }
}

}  // namespace
}  // namespace zolvane
