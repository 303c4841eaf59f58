/*
 * Turns printf formats into strings and puts finished lines on standard error. The variadic
 * functions only open and close a va_list; formatted_list() does the measuring and filling for
 * them, and the functions that word places pick a format by how far the range reaches.
 */
#include "patcher/words.hpp"

#include <array>
#include <cstdarg>
#include <cstdio>

#include "layout/working_storage.hpp"

namespace zolvane {

std::string formatted_list(const char* format, std::va_list args) {
    // Most pieces fit a line: formatted once into it, and again only when
    // longer.
    std::array<char, 256> line{};
    std::va_list again;
    // The first vsnprintf() uses up `args`, so the copy for a second pass has to be taken before
    // it.
    va_copy(again, args);
    const int length = std::vsnprintf(line.data(), line.size(), format, args);
    std::string text;
    // `length` leaves out the ending zero: 255 characters still fit `line`, 256 need the second
    // pass. A length of 0 or a negative one, for a failed format, leaves `text` empty.
    if (length > 0 && static_cast<std::size_t>(length) < line.size()) {
        text.assign(line.data(), static_cast<std::size_t>(length));
    } else if (length > 0) {
        text.assign(static_cast<std::size_t>(length), '\0');
        // The extra byte is for the ending zero, which falls on the string's own; without it the
        // last character would be lost.
        std::vsnprintf(text.data(), text.size() + 1, format, again);
    }
    va_end(again);
    return text;
}

std::string formatted(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::string text = formatted_list(format, args);
    va_end(args);
    return text;
}

void say(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    // One write, so that the line is not torn by another program's.
    const std::string line = kSaidBy + formatted_list(format, args);
    va_end(args);
    std::fputs(line.c_str(), stderr);
}

std::string cell_words(std::size_t first, std::size_t last) {
    const auto row = [](std::size_t cell) { return static_cast<int>(cell / kScreenColumns); };
    const auto column = [](std::size_t cell) { return static_cast<int>(cell % kScreenColumns); };
    if (first == last) {
        return formatted("cell %d (row %d, column %d)", static_cast<int>(first), row(first),
                         column(first));
    }
    if (row(first) == row(last)) {
        return formatted("cells %d-%d (row %d, columns %d-%d)", static_cast<int>(first),
                         static_cast<int>(last), row(first), column(first), column(last));
    }
    return formatted("cells %d-%d (row %d, column %d to row %d, column %d)",
                     static_cast<int>(first), static_cast<int>(last), row(first), column(first),
                     row(last), column(last));
}

std::string record_words(int first, int last) {
    return first == last ? formatted("record %d", first) : formatted("records %d-%d", first, last);
}

}  // namespace zolvane
