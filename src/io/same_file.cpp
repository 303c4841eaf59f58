#include "io/same_file.hpp"

#if defined(_WIN32)
#include <filesystem>
#include <system_error>
#else
#include <sys/stat.h>
#endif

namespace zolvane {

#if defined(_WIN32)

const char* same_file_among(const char* name, std::span<const char* const> others) {
    for (const char* other : others) {
        std::error_code missing;  // either file missing: not the same
        if (std::filesystem::equivalent(name, other, missing)) return other;
    }
    return nullptr;
}

#else

// stat() rather than the standard library's filesystem: the tool then needs
// no C++ runtime library loaded at start, which would cost more than the
// whole run.
const char* same_file_among(const char* name, std::span<const char* const> others) {
    struct stat target {};
    if (stat(name, &target) != 0) return nullptr;  // a new file is none of them
    for (const char* other : others) {
        struct stat file {};
        if (stat(other, &file) == 0 && file.st_dev == target.st_dev &&
            file.st_ino == target.st_ino) {
            return other;
        }
    }
    return nullptr;
}

#endif

}  // namespace zolvane
