// The screen's one table of characters: what each target code is printed
// as, what each character is read back as, and the hex editors' table.
#include "screen/character_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "screen/screen_view.hpp"

namespace zolvane {
namespace {

// The UTF-8 bytes of code `code`, written from the rules as bytes: ASCII
// but 5C and 7E, katakana U+FF61-U+FF9F (EF BD A1 - EF BE 9F), the middle
// dot C2 B7 for the rest.
std::string utf8_of(unsigned code) {
    if (code == 0x5C) return "\xC2\xA5";
    if (code == 0x7E) return "\xE2\x80\xBE";
    if (code >= 0x20 && code < 0x7F) return std::string(1, static_cast<char>(code));
    if (code >= 0xA1 && code <= 0xBF) return std::string("\xEF\xBD") + static_cast<char>(code);
    if (code >= 0xC0 && code <= 0xDF) {
        return std::string("\xEF\xBE") + static_cast<char>(code - 0x40);
    }
    return "\xC2\xB7";
}

TEST(CharacterTable, EveryCodePrintsItsCharacter) {
    for (unsigned code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        std::string text;
        append_character(text, static_cast<std::uint8_t>(code));
        EXPECT_EQ(text, utf8_of(code));
    }
}

TEST(CharacterTable, EachCharacterReadsBackAsItsCode) {
    for (unsigned code = 0; code < 256; ++code) {
        const auto byte = static_cast<std::uint8_t>(code);
        if (has_character(byte)) {
            EXPECT_EQ(code_of_character(kScreenCharacters[code]), byte) << code;
        } else {
            EXPECT_EQ(kScreenCharacters[code], U'\u00B7') << code;
        }
    }
    // What the screen never shows: a backslash, a tilde, a full-width A, a
    // euro sign, a tab, the middle dot (many codes), the neighbours of the
    // katakana, a character past the basic plane.
    for (const char32_t never : {U'\\', U'~', U'\uFF21', U'\u20AC', U'\t', U'\u00B7', U'\uFF60',
                                 U'\uFFA0', U'\u00A0', U'\U0001F600'}) {
        EXPECT_EQ(code_of_character(never), std::nullopt) << static_cast<unsigned>(never);
    }
}

TEST(CharacterTable, HexEditorsTableHasALineForEachCodeWithACharacter) {
    const std::string table = hex_editor_table();
    std::string expected;
    for (unsigned code = 0; code < 256; ++code) {
        if (utf8_of(code) == "\xC2\xB7") continue;
        constexpr char kDigits[] = "0123456789ABCDEF";
        expected += {kDigits[code >> 4], kDigits[code & 15], '='};
        expected += utf8_of(code) + '\n';
    }
    EXPECT_EQ(table, expected);
    // 95 codes 0x20-0x7E and 63 katakana; the lines the issue names.
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 158);
    EXPECT_EQ(table.substr(0, 10), "20= \n21=!\n");
    for (const char* line : {"\n41=A\n", "\n5C=\xC2\xA5\n", "\n7D=}\n",
                             "\n7E=\xE2\x80\xBE\nA1=\xEF\xBD\xA1\n", "\nB1=\xEF\xBD\xB1\n"}) {
        EXPECT_NE(table.find(line), std::string::npos) << line;
    }
    EXPECT_EQ(table.substr(table.size() - 7), "DF=\xEF\xBE\x9F\n");
}

}  // namespace
}  // namespace zolvane
