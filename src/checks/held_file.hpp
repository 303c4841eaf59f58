// A file opened and read as far as a check needs it: its kind and size are
// judged from the open file first, and no more than an image's size (and
// one byte past it) is ever read, so a file of any size or kind costs at
// most that much memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>

#include "checks/report.hpp"
#include "io/same_file.hpp"
#include "io/stream_files.hpp"

namespace zolvane {

// A file of a directory, opened for reading. Held: a regular file, its size
// and identity as the open file tells them, and `stream` open on it,
// unbuffered. Otherwise absent, or unreadable with the reason (a directory,
// a device or a pipe, a link to nothing, no permission), and no stream.
struct OpenedFile {
    FileReport report;
    std::FILE* stream = nullptr;
    FileId id;
};

// Opens `name` in `dir` without waiting: a pipe or a device that would
// block the open is let go as soon as it is seen not to be a regular file.
OpenedFile open_checked(const std::filesystem::path& dir, const char* name);

// Closes the stream of `file`, if it has one. Read only: nothing of it is
// lost on a failed close.
void close_checked(OpenedFile& file);

struct HeldFile {
    FileReport report;
    std::span<const std::uint8_t> bytes;  // its first bytes: all of it, or as many as there is room
};

// Reads the first bytes of `file`, which open_checked() gave, into `room`,
// as many as it has; where that is all of it, one byte more, to see a file
// that grew since its size was taken. A file that cannot be read, or that
// is not as long as its size said, is unreadable, with the reason, and
// holds no bytes. Leaves the stream open.
HeldFile hold_opened(OpenedFile& file, std::span<std::uint8_t> room);

// Reads bytes [offset, offset + into.size()) of the open file `in` into
// `into`; false unless all of them are read.
bool read_at(std::FILE* in, std::uint64_t offset, std::span<std::uint8_t> into);

// Where the next bytes that the file system holds for `in` start, at or
// after `offset`: before it, a hole of a sparse file, which reads as zero
// bytes; `size` where only a hole follows. `offset` where the system
// cannot tell.
std::uint64_t next_data(std::FILE* in, std::uint64_t offset, std::uint64_t size);

// From now on, each file that open_checked() opens in this process is
// compared with standard output and error as they are now, and noted by
// its path (its name alone in the current directory), so that nothing is
// written to a stream that is one of the files looked at.
void watch_standard_streams_while_checking();

// What those comparisons found so far; nothing before the call above.
const WatchedStreams& watched_streams();

// open_checked(), hold_opened() and close_checked() in one.
HeldFile hold_file(const std::filesystem::path& dir, const char* name,
                   std::span<std::uint8_t> room);

}  // namespace zolvane
