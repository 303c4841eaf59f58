/*
 * Prints a finished screen as text, and the table of its characters. screen_text walks the cells
 * in order and prints each with append_character or append_hex; hex_editor_table builds its lines
 * with the same two, so its characters are those of the character view.
 */
#include "screen/screen_view.hpp"

#include <cstddef>
#include <span>

#include "screen/character_table.hpp"
#include "screen/utf8.hpp"

namespace zolvane {

namespace {

constexpr std::size_t kRows = 25;

void append_hex(std::string& text, std::uint8_t value) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    text += kDigits[value >> 4];
    text += kDigits[value & 0x0F];
}

}  // namespace

void append_character(std::string& text, std::uint8_t code) {
    append_utf8(text, kScreenCharacters[code]);
}

std::string screen_text(const FinishedScreen& screen, ScreenView view) {
    // finished_screen_offset counts from the start of the payload but the array from the start of
    // the screen, hence the subtraction.
    const auto attributes =
        std::span(screen)
            .subspan<finished_screen_offset(0, true) - kTextScreenPayloadOffset, kScreenCells>();
    const auto codes =
        std::span(screen)
            .subspan<finished_screen_offset(0, false) - kTextScreenPayloadOffset, kScreenCells>();
    std::string text;
    for (std::size_t cell = 0; cell < kScreenCells; ++cell) {
        const bool first_of_line = cell % kScreenColumns == 0;
        switch (view) {
            case ScreenView::characters:
                append_character(text, codes[cell]);
                break;
            case ScreenView::codes:
            case ScreenView::attributes:
                // The space goes before a cell and not after it, so that no line ends in a blank.
                if (!first_of_line) text += ' ';
                append_hex(text, view == ScreenView::codes ? codes[cell] : attributes[cell]);
                break;
        }
        // The second test ends the short last line: cell 1,023 is in column 23, where the first
        // test fails.
        const bool last_of_line =
            cell % kScreenColumns == kScreenColumns - 1 || cell + 1 == kScreenCells;
        if (last_of_line) text += '\n';
    }
    static_assert(kScreenCells / kScreenColumns == kRows && kScreenCells % kScreenColumns == 24);
    return text;
}

std::string hex_editor_table() {
    std::string text;
    for (std::size_t code = 0; code < kScreenCharacters.size(); ++code) {
        const auto byte = static_cast<std::uint8_t>(code);
        // The middle dot stands for many codes, so a line for it could not be read back.
        if (!has_character(byte)) continue;
        append_hex(text, byte);
        text += '=';
        append_character(text, byte);
        text += '\n';
    }
    return text;
}

}  // namespace zolvane
