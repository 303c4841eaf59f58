#include "patch/say.hpp"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace zolvane {

void say(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    // One write, so that the line is not torn by another program's.
    const std::string line = kSaidBy + printed_list(format, args);
    va_end(args);
    std::fputs(line.c_str(), stderr);
}

}  // namespace zolvane
