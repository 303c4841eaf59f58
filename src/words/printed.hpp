// Words made with printf's formats, for both companions' lines.
#pragma once

// <cstdio> settles which printf runs: on MinGW the standard one, which the
// C++ library asks for there, not Windows' own. The formats are checked as
// that one takes them.
#include <cstdint>
#include <cstdio>
#include <string>

#if defined(__MINGW32__)
#define ZOLVANE_PRINTF __MINGW_PRINTF_FORMAT
#else
#define ZOLVANE_PRINTF printf
#endif

namespace zolvane {

// What printf would print.
[[gnu::format(ZOLVANE_PRINTF, 1, 2)]] std::string printed(const char* format, ...);

// "0x1A"
std::string hex_byte(std::uint8_t value);

// "1 sector", "2 sectors": `count` and the noun, in the plural unless 1.
std::string counted(std::uint64_t count, const char* noun);

}  // namespace zolvane
