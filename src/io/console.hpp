// Text put on a standard stream: as bytes into a file or a pipe, the same
// on every system, and as the console's own characters onto a console.
#pragma once

#include <cstdio>
#include <string>

namespace zolvane {

// Writes UTF-8 `text` to `stream` and flushes it; false if it does not all
// reach it. On a Windows console it goes as UTF-16, the console's own
// characters: its bytes would show as characters of the console's code
// page (932 on a Japanese system, 437 or 850 elsewhere), not as the
// katakana and the yen sign they are.
bool put_text(std::FILE* stream, const std::string& text);

}  // namespace zolvane
