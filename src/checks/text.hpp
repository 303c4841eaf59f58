// Words made with printf's formats, for the findings.
#pragma once

#include <cstdint>
#include <string>

namespace zolvane {

// The C library's formats are checked as its printf takes them: on MinGW
// that is the standard one, which <cstdio> chooses there, not Windows' own.
#if defined(__MINGW32__)
#define ZOLVANE_PRINTF gnu_printf
#else
#define ZOLVANE_PRINTF printf
#endif

// What printf would print.
[[gnu::format(ZOLVANE_PRINTF, 1, 2)]] std::string printed(const char* format, ...);

// "0x1A"
std::string hex_byte(std::uint8_t value);

// "1 sector", "2 sectors": `count` and the noun, in the plural unless 1.
std::string counted(std::uint64_t count, const char* noun);

}  // namespace zolvane
