// Lines put together as printf() does, and the words for places that both
// commands use.
#pragma once

#include <cstddef>
#include <string>

#if defined(__MINGW32__)
#define ZOLVANE_PATCH_PRINTF __MINGW_PRINTF_FORMAT
#else
#define ZOLVANE_PATCH_PRINTF printf
#endif

namespace zolvane {

[[gnu::format(ZOLVANE_PATCH_PRINTF, 1, 2)]] std::string formatted(const char* format, ...);

// "cell 5 (row 0, column 5)", "cells 0-39 (row 0, columns 0-39)", "cells
// 30-45 (row 0, column 30 to row 1, column 5)".
std::string cell_words(std::size_t first, std::size_t last);

// "record 3", "records 1-3".
std::string record_words(int first, int last);

}  // namespace zolvane
