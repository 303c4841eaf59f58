/*
 * Turns a ViewError into one line of words. view_error_words chooses the words by the fault and,
 * for a fault tied to a cell, starts them with place(); the two faults about the number of lines
 * name no cell. Characters from the file go through character_words, bytes through hex. The text
 * carries no line end, and no state is kept between calls.
 */
#include "screen/view_error_words.hpp"

#include <cstdint>

#include "screen/character_table.hpp"
#include "screen/utf8.hpp"

namespace zolvane {

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

// The lowest `digits` hexadecimal digits of `value`, highest first with leading zeros kept.
// Anything above them is dropped, so the caller must ask for enough: hex(0x20AC, 4) shifts by 12,
// 8, 4 and 0 and gives "20AC".
std::string hex(std::uint32_t value, int digits) {
    std::string text;
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        text += kDigits[(value >> shift) & 15];
    return text;
}

// "'€' (U+20AC)", "'😀' (U+1F600)": the code point in four hexadecimal
// digits, or as many as it takes; a control character, which would upset
// the line it stood in, by its code point alone.
std::string character_words(char32_t character) {
    const auto point = static_cast<std::uint32_t>(character);
    // Five digits start at 0x10000 and six at 0x100000, so hex() cuts nothing off a code point:
    // 0x1F600 takes five.
    const int digits = point > 0xFFFFF ? 6 : point > 0xFFFF ? 5 : 4;
    std::string code_point = "U+" + hex(point, digits);
    if (point < 0x20 || (point >= 0x7F && point < 0xA0)) return code_point;
    std::string text = "'";
    append_utf8(text, character);
    return text + "' (" + code_point + ")";
}

std::string place(const ViewError& error) {
    return "row " + std::to_string(error.row) + ", column " + std::to_string(error.column) + ": ";
}

const char* const kLines = "the screen's 26 lines: 25 of 40 cells, then one of 24";

}  // namespace

std::string view_error_words(const ViewError& error) {
    const std::string cells = std::to_string(error.cells);
    switch (error.fault) {
        case ViewFault::not_utf8:
            return place(error) + "byte 0x" + hex(error.byte, 2) +
                   " starts no UTF-8 character; the file is read as UTF-8";
        case ViewFault::no_character:
            return place(error) + character_words(error.character) +
                   " is no character of the screen; the screen's characters are ASCII, "
                   "\u00A5, \u203E and half-width katakana";
        case ViewFault::middle_dot_over:
            return place(error) + character_words(error.character) +
                   " stands for the codes without a character, and the cell holds '" +
                   [&] {
                       std::string shown;
                       // The byte is the base's code in this cell, and the table gives its
                       // character, so the words can show what the dot was typed over.
                       append_utf8(shown, kScreenCharacters[error.byte]);
                       return shown;
                   }() +
                   "', code 0x" + hex(error.byte, 2) +
                   "; a code without a character is set in the codes' view";
        case ViewFault::too_many_cells:
            return place(error) + character_words(error.character) + " is past the line's " +
                   cells + " cells";
        case ViewFault::too_few_cells:
            return place(error) + "the line ends after " + std::to_string(error.found) +
                   " of its " + cells + " cells";
        case ViewFault::not_hexadecimal:
            return place(error) + character_words(error.character) +
                   " is no hexadecimal digit; a cell is two of 0-9 and A-F, the cells apart "
                   "by spaces";
        case ViewFault::not_two_digits:
            return place(error) + "a cell of " + std::to_string(error.found) +
                   (error.found == 1 ? " hexadecimal digit" : " hexadecimal digits") +
                   "; a cell is two, the cells apart by spaces";
        case ViewFault::too_few_lines:
            return "the file ends after " + std::to_string(error.found) + " lines, of " + kLines;
        case ViewFault::too_many_lines:
            // Leaves the switch for the return below it, which gives the line of the file, counted
            // from 1, since a line past the last has no row on the screen.
            break;
    }
    return "line " + std::to_string(error.line) + ": past the end of " + kLines;
}

}  // namespace zolvane
