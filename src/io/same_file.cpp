#include "io/same_file.hpp"

#if defined(_WIN32)
#include <filesystem>
#include <system_error>
#else
#include <sys/stat.h>
#endif

namespace zolvane {

#if defined(_WIN32)

bool same_file(const char* a, const char* b) {
    std::error_code missing;  // either file missing: not the same
    return std::filesystem::equivalent(a, b, missing);
}

#else

// stat() rather than the standard library's filesystem: the tool then needs
// no C++ runtime library loaded at start, which would cost more than the
// whole run.
bool same_file(const char* a, const char* b) {
    struct stat first {};
    struct stat second {};
    return stat(a, &first) == 0 && stat(b, &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

#endif

}  // namespace zolvane
