// Lines put together as printf() does, said on standard error, and the
// words for places that both commands use.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

#if defined(__MINGW32__)
#define ZOLVANE_PATCH_PRINTF __MINGW_PRINTF_FORMAT
#else
#define ZOLVANE_PATCH_PRINTF printf
#endif

namespace zolvane {

inline constexpr const char* kProgramName = "zolvane-patch";

[[gnu::format(ZOLVANE_PATCH_PRINTF, 1, 2)]] std::string formatted(const char* format, ...);
[[gnu::format(ZOLVANE_PATCH_PRINTF, 1, 0)]] std::string formatted_list(const char* format,
                                                                       std::va_list args);

// Writes the line that `format` makes, ended by "\n", to standard error
// after "zolvane-patch: ", as cmp starts its own: every line the program
// says there goes through it, but a usage error's. The names in it are
// shown as shown_name() shows them.
[[gnu::format(ZOLVANE_PATCH_PRINTF, 1, 2)]] void say(const char* format, ...);

// The prefix of say()'s lines, for the words said elsewhere (say_refusal()).
inline constexpr const char* kSaidBy = "zolvane-patch: ";

// "cell 5 (row 0, column 5)", "cells 0-39 (row 0, columns 0-39)", "cells
// 30-45 (row 0, column 30 to row 1, column 5)".
std::string cell_words(std::size_t first, std::size_t last);

// "record 3", "records 1-3".
std::string record_words(int first, int last);

}  // namespace zolvane
