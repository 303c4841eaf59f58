// The finished text screen as a person reads it: its characters in UTF-8
// as JIS X 0201, or its codes or attributes in hexadecimal, rows 0-24 of 40
// cells and then the 24 cells after them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "layout/working_storage.hpp"

namespace zolvane {

// The screen as the images carry it: the 1,024 attributes, then the 1,024
// character codes.
using FinishedScreen = std::array<std::uint8_t, kTextScreenSize>;

// Appends the character of target code `code` in UTF-8, as the screen's
// table has it (screen/character_table.hpp): 0x20-0x7E as ASCII but 0x5C
// as YEN SIGN and 0x7E as OVERLINE, 0xA1-0xDF as the half-width katakana
// U+FF61-U+FF9F, every other code as MIDDLE DOT.
void append_character(std::string& text, std::uint8_t code);

enum class ScreenView { characters, codes, attributes };

// The screen's 26 lines, each ended by "\n": in the characters, one
// character to a cell; in hexadecimal, two digits to a cell and a space
// between cells.
std::string screen_text(const FinishedScreen& screen, ScreenView view);

// The screen's table of characters as hex editors read it: a line "XX=c"
// for each code that has a character, in code order ("41=A", "5C=¥",
// "B1=ｱ"), each ended by "\n".
std::string hex_editor_table();

}  // namespace zolvane
