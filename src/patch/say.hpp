// What zolvane-patch says on standard error: each line after its name, as
// cmp starts its own.
#pragma once

#include "words/printed.hpp"

namespace zolvane {

inline constexpr const char* kProgramName = "zolvane-patch";

// The prefix of say()'s lines, for the words said elsewhere (say_refusal()).
inline constexpr const char* kSaidBy = "zolvane-patch: ";

// Writes the line that `format` makes, ended by "\n", to standard error
// after "zolvane-patch: ": every line the program says there goes through
// it, but a usage error's.
[[gnu::format(ZOLVANE_PRINTF, 1, 2)]] void say(const char* format, ...);

}  // namespace zolvane
