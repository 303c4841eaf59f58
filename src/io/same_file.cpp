#include "io/same_file.hpp"

#if defined(_WIN32)
#include <filesystem>
#include <system_error>
#else
#include <sys/stat.h>
#endif

namespace zolvane {

#if defined(_WIN32)

// stat() gives every file the number 0 there: the standard library compares
// the names, opening both files each time.
const char* same_file_among(RunFile& target, std::span<RunFile> others) {
    for (const RunFile& other : others) {
        std::error_code missing;  // either file missing: not the same
        if (std::filesystem::equivalent(target.name, other.name, missing)) return other.name;
    }
    return nullptr;
}

#else

namespace {

// stat() rather than the standard library's filesystem: the tool then needs
// no C++ runtime library loaded at start, which would cost more than the
// whole run.
void look_up(RunFile& file) {
    struct stat found {};
    if (stat(file.name, &found) != 0) {
        file.lookup = Lookup::missing;
        return;
    }
    file.lookup = Lookup::found;
    file.device = static_cast<std::uint64_t>(found.st_dev);
    file.number = static_cast<std::uint64_t>(found.st_ino);
}

}  // namespace

const char* same_file_among(RunFile& target, std::span<RunFile> others) {
    look_up(target);
    if (target.lookup == Lookup::missing) {
        // A new file is none of them; which file it is, is known only once
        // the open has made it.
        target.lookup = Lookup::pending;
        return nullptr;
    }
    for (RunFile& other : others) {
        if (other.lookup == Lookup::pending) look_up(other);
        if (other.lookup == Lookup::found && other.device == target.device &&
            other.number == target.number) {
            return other.name;
        }
    }
    return nullptr;
}

#endif

}  // namespace zolvane
