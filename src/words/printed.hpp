// Words made with printf's formats, for both companions' lines.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

#include "io/printf_format.hpp"

namespace zolvane {

// What printf would print.
[[gnu::format(ZOLVANE_PRINTF, 1, 2)]] std::string printed(const char* format, ...);
// The same of the arguments `args`, which it uses up.
[[gnu::format(ZOLVANE_PRINTF, 1, 0)]] std::string printed_list(const char* format,
                                                               std::va_list args);

// "0x1A"
std::string hex_byte(std::uint8_t value);

// "1 sector", "2 sectors": `count` and the noun, in the plural unless 1.
std::string counted(std::uint64_t count, const char* noun);

}  // namespace zolvane
