#include "words/printed.hpp"

#include <array>
#include <cstdarg>

namespace zolvane {

std::string printed(const char* format, ...) {
    // Most texts fit a line: printed once into it, and again only when
    // longer, into room of its size.
    std::array<char, 256> line{};
    std::va_list args;
    va_start(args, format);
    std::va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(line.data(), line.size(), format, args);
    va_end(args);
    std::string text;
    if (length > 0 && static_cast<std::size_t>(length) < line.size()) {
        text.assign(line.data(), static_cast<std::size_t>(length));
    } else if (length > 0) {
        text.assign(static_cast<std::size_t>(length), '\0');
        std::vsnprintf(text.data(), text.size() + 1, format, again);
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
