/*
 * Formats short texts through one printf-style function, on which the hex and counting helpers are
 * built.
 */
#include "checks/text.hpp"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace zolvane {

std::string printed(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::va_list again;
    // The first vsnprintf uses up `args`, so a second pass needs its own copy.
    va_copy(again, args);
    // Most texts fit a line; a longer one is printed again into room of its size.
    std::array<char, 256> line{};
    const int length = std::vsnprintf(line.data(), line.size(), format, args);
    va_end(args);
    std::string text;
    // A length of 256 already fails here, as the closing zero needs room too; a negative length,
    // an error, leaves the text empty.
    if (length > 0 && static_cast<std::size_t>(length) < line.size()) {
        text.assign(line.data(), static_cast<std::size_t>(length));
    } else if (length > 0) {
        std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, again);
        text.assign(buffer.data(), static_cast<std::size_t>(length));
    }
    va_end(again);
    return text;
}

std::string hex_byte(std::uint8_t value) {
    return printed("0x%02X", static_cast<unsigned>(value));
}

std::string counted(std::uint64_t count, const char* noun) {
    return printed("%llu %s%s", static_cast<unsigned long long>(count), noun,
                   count == 1 ? "" : "s");
}

}  // namespace zolvane
