/*
 * Lays an edited text view over a copy of the base screen, one line of text to a row. read_view
 * splits the text at its line feeds and hands each line to read_characters or read_bytes, which
 * walk it through each_character and write the cells into the result. The first error ends the
 * reading, so the screen returned beside an error may be partly changed.
 */
#include "screen/read_view.hpp"

#include "screen/character_table.hpp"
#include "screen/utf8.hpp"

namespace zolvane {

namespace {

using Bytes = std::span<const std::uint8_t>;

// The last line gets what full rows leave over: 1,024 % 40 = 24. An index past it would get 24
// too, but read_view stops before it asks for one.
constexpr std::size_t cells_of_line(std::size_t index) {
    return index + 1 < kViewLines ? kScreenColumns : kScreenCells % kScreenColumns;
}
static_assert(cells_of_line(0) == 40 && cells_of_line(24) == 40 && cells_of_line(25) == 24);

// The line of the file being read, without its line end.
struct Line {
    Bytes bytes;
    std::size_t index;  // counted from 0: the screen's row
};

ViewError error_at(ViewFault fault, const Line& line, std::size_t column, char32_t character = 0) {
    ViewError error{fault};
    error.character = character;
    error.line = line.index + 1;
    error.row = line.index;
    error.column = column;
    error.cells = cells_of_line(line.index);
    return error;
}

// Calls `take(character, column)` for each character of `line`, counting
// the columns from 0, until it gives an error; an error too where the line
// is not UTF-8.
template <typename Take>
std::optional<ViewError> each_character(const Line& line, Take take) {
    std::size_t column = 0;
    for (std::size_t at = 0; at < line.bytes.size(); ++column) {
        // The loop's condition keeps this span from being empty, which read_utf8 requires.
        const auto read = read_utf8(line.bytes.subspan(at));
        if (!read) {
            ViewError error = error_at(ViewFault::not_utf8, line, column);
            error.byte = line.bytes[at];
            return error;
        }
        if (auto error = take(read->character, column)) return error;
        at += read->length;
    }
    return std::nullopt;
}

std::optional<ViewError> read_characters(const Line& line, const FinishedScreen& base,
                                         FinishedScreen& screen) {
    const std::size_t first = line.index * kScreenColumns;
    const std::size_t cells = cells_of_line(line.index);
    const auto cell_gets = [&](char32_t character, std::size_t column) -> std::optional<ViewError> {
        if (column >= cells) {
            return error_at(ViewFault::too_many_cells, line, column, character);
        }
        // The codes follow the 1,024 attributes, so row 1, column 2 is byte 1,024 + 40 + 2 =
        // 1,066.
        const std::size_t at = kScreenCells + first + column;
        // This comes before the look-up by character, which gives no code for the middle dot: a
        // cell of code 0x00 shows the dot, and keeps 0x00 when the dot is left alone.
        if (character == kScreenCharacters[base[at]]) {
            screen[at] = base[at];
            return std::nullopt;
        }
        const auto code = code_of_character(character);
        if (!code) {
            const ViewFault fault =
                character == kMiddleDot ? ViewFault::middle_dot_over : ViewFault::no_character;
            ViewError error = error_at(fault, line, column, character);
            error.byte = base[at];
            return error;
        }
        screen[at] = *code;
        return std::nullopt;
    };
    // The number of cells the line gives; it stays 0 for an empty line, which therefore becomes a
    // whole row of spaces.
    std::size_t given = 0;
    const auto take = [&](char32_t character, std::size_t column) {
        given = column + 1;
        return cell_gets(character, column);
    };
    if (auto error = each_character(line, take)) return error;
    // Editors strip the spaces that end a line.
    for (std::size_t column = given; column < cells; ++column) {
        if (auto error = cell_gets(U' ', column)) return error;
    }
    return std::nullopt;
}

constexpr std::optional<std::uint8_t> hex_digit(char32_t character) {
    if (character >= U'0' && character <= U'9') return static_cast<std::uint8_t>(character - U'0');
    if (character >= U'A' && character <= U'F') {
        return static_cast<std::uint8_t>(character - U'A' + 10);
    }
    if (character >= U'a' && character <= U'f') {
        return static_cast<std::uint8_t>(character - U'a' + 10);
    }
    return std::nullopt;
}

std::optional<ViewError> read_bytes(const Line& line, std::span<std::uint8_t, kScreenCells> bytes) {
    const std::size_t first = line.index * kScreenColumns;
    const std::size_t cells = cells_of_line(line.index);
    std::size_t cell = 0;    // the cell being read or the next one
    std::size_t digits = 0;  // of that cell, so far
    std::uint8_t value = 0;
    // Closes the cell being read, if there is one. Without digits it does nothing, so that several
    // blanks in a row, or blanks at either end of the line, make no cell.
    const auto end_cell = [&]() -> std::optional<ViewError> {
        if (digits == 0) return std::nullopt;
        if (digits != 2) {
            ViewError error = error_at(ViewFault::not_two_digits, line, cell);
            error.found = digits;
            return error;
        }
        bytes[first + cell] = value;
        ++cell;
        digits = 0;
        value = 0;
        return std::nullopt;
    };
    const auto take = [&](char32_t character, std::size_t) -> std::optional<ViewError> {
        if (character == U' ' || character == U'\t') return end_cell();
        // Asked only where a new cell would start, so a third digit in the last cell is left for
        // end_cell to refuse. It comes before the digit test: anything but a blank after the last
        // cell is one cell too many.
        if (digits == 0 && cell >= cells) {
            return error_at(ViewFault::too_many_cells, line, cell, character);
        }
        const auto digit = hex_digit(character);
        if (!digit) return error_at(ViewFault::not_hexadecimal, line, cell, character);
        // "3F" gives 3, then 3 * 16 + 15 = 63. A third digit pushes the first out of the value,
        // but `digits` still counts it and end_cell refuses the cell.
        value = static_cast<std::uint8_t>(value << 4 | *digit);
        ++digits;
        return std::nullopt;
    };
    if (auto error = each_character(line, take)) {
        // A byte that is no UTF-8 is named by the cell it falls in.
        if (error->fault == ViewFault::not_utf8) error->column = cell;
        return error;
    }
    // The last cell may have no blank after it to close it, so it is closed here, before the cells
    // are counted.
    if (auto error = end_cell()) return error;
    if (cell < cells) {
        ViewError error = error_at(ViewFault::too_few_cells, line, cell);
        error.found = cell;
        return error;
    }
    return std::nullopt;
}

}  // namespace

ViewRead read_view(std::span<const std::uint8_t> text, ScreenView view,
                   const FinishedScreen& base) {
    ViewRead read;
    // Starting from the base keeps the half of the screen that the view does not show: the
    // attributes under characters or codes, the codes under attributes.
    read.screen = base;
    // A byte order mark, as some editors put before UTF-8.
    if (text.size() >= 3 && text[0] == 0xEF && text[1] == 0xBB && text[2] == 0xBF) {
        text = text.subspan(3);
    }
    std::size_t index = 0;
    for (std::size_t at = 0; at < text.size(); ++index) {
        std::size_t end = at;
        while (end < text.size() && text[end] != '\n') ++end;
        // Taken before a carriage return is cut off `end`, so that the next line starts after the
        // line feed in either case.
        const std::size_t next = end < text.size() ? end + 1 : end;
        if (end > at && text[end - 1] == '\r') --end;
        const Line line{text.subspan(at, end - at), index};
        // Reached only if bytes follow the 26th line: the line feed that ends that line brings
        // `at` to the end of the text and stops the loop.
        if (index == kViewLines) {
            ViewError error{ViewFault::too_many_lines};
            error.line = index + 1;
            read.error = error;
            return read;
        }
        std::optional<ViewError> error;
        switch (view) {
            case ScreenView::characters:
                error = read_characters(line, base, read.screen);
                break;
            case ScreenView::codes:
                error = read_bytes(line, std::span(read.screen).last<kScreenCells>());
                break;
            case ScreenView::attributes:
                error = read_bytes(line, std::span(read.screen).first<kScreenCells>());
                break;
        }
        if (error) {
            read.error = error;
            return read;
        }
        at = next;
    }
    // An empty file never enters the loop and is reported here with 0 lines found.
    if (index < kViewLines) {
        ViewError error{ViewFault::too_few_lines};
        error.found = index;
        read.error = error;
    }
    return read;
}

}  // namespace zolvane
