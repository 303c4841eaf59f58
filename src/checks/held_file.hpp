// A file looked up and read as far as a check needs it: its kind and size
// are judged first, and no more than an image's size is ever read, so a
// file of any size or kind costs at most that much memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

#include "checks/report.hpp"

namespace zolvane {

struct HeldFile {
    FileReport report;
    std::span<const std::uint8_t> bytes;  // its first bytes: all of it, or as many as there is room
};

// Looks `name` in `dir` up: absent, or present but no regular file (a
// directory, a device), or a regular file of some size. Reads nothing.
FileReport look_up_file(const std::filesystem::path& dir, const char* name);

// look_up_file(), then for a regular file opens it ("rb") and reads its first
// bytes into `room`, as many as it has. A file that cannot be opened or
// read, or that is not as long as its size said, is unreadable, with the
// reason, and holds no bytes.
HeldFile hold_file(const std::filesystem::path& dir, const char* name,
                   std::span<std::uint8_t> room);

// hold_file() for a file already looked up, as `looked_up` tells.
HeldFile hold_looked_up(const std::filesystem::path& dir, const FileReport& looked_up,
                        std::span<std::uint8_t> room);

}  // namespace zolvane
