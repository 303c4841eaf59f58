// A view of the screen read back: the text that a person edited from what
// screen_text printed, laid over the screen the inputs make. Pure: bytes in,
// a screen or the first fault out, as data.
//
// Every view is 26 lines: rows 0-24 of 40 cells, then one line of the 24
// cells 1,000-1,023 (row 25). A line ends with "\n" or "\r\n"; the last
// line may lack it. A UTF-8 byte order mark may start the file.
//
// - The characters: UTF-8, a character to a cell, each one the screen's
//   table prints (screen/character_table.hpp). A cell whose character is
//   the one the base screen shows keeps its code, whatever that is, so the
//   middle dot stays only where it stood. A line shorter than its cells is
//   filled out with spaces. The attributes are the base's.
// - The codes, or the attributes: a byte of two hexadecimal digits to a
//   cell, in either case, the cells apart by spaces or tabs, with blanks
//   allowed before and after a line. Every cell is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "screen/screen_view.hpp"

namespace zolvane {

inline constexpr std::size_t kViewLines = 26;

enum class ViewFault {
    not_utf8,         // `byte` starts no UTF-8 character
    no_character,     // `character` is none that the view prints
    middle_dot_over,  // the middle dot typed where the base shows the code `byte`
    too_many_cells,   // `character` stands past the line's `cells`
    too_few_cells,    // the line ends after `found` of its `cells` bytes
    not_hexadecimal,  // `character` is no hexadecimal digit
    not_two_digits,   // a cell of `found` hexadecimal digits
    too_few_lines,    // the file ends after `found` lines
    too_many_lines,   // line `line` is one past the view's lines
};

struct ViewError {
    ViewFault fault;
    std::size_t line = 0;    // of the file, counted from 1
    std::size_t row = 0;     // of the screen, counted from 0: line - 1
    std::size_t column = 0;  // the cell in its row, counted from 0
    char32_t character = 0;
    std::uint8_t byte = 0;
    std::size_t found = 0;
    std::size_t cells = 0;  // the cells of the line
};

struct ViewRead {
    std::optional<ViewError> error;  // the first fault, in the file's order
    FinishedScreen screen{};         // without an error: the new screen
};

// The screen that `text`, a file of view `view`, makes of `base`.
ViewRead read_view(std::span<const std::uint8_t> text, ScreenView view, const FinishedScreen& base);

}  // namespace zolvane
