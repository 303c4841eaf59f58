// Words made with printf's formats, for the findings.
#pragma once

#include <cstdint>
#include <string>

namespace zolvane {

// What printf would print.
[[gnu::format(printf, 1, 2)]] std::string printed(const char* format, ...);

// "0x1A"
std::string hex_byte(std::uint8_t value);

// "1 sector", "2 sectors": `count` and the noun, in the plural unless 1.
std::string counted(std::uint64_t count, const char* noun);

}  // namespace zolvane
