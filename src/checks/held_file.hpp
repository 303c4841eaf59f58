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
#include <string>

#include "checks/report.hpp"
#include "io/input_file.hpp"
#include "io/same_file.hpp"
#include "io/stream_files.hpp"

namespace zolvane {

// A file of a directory, opened for the checks, before it is read. Held:
// a regular file, its size and identity as the open file tells them, and
// `stream` open on it, unbuffered. Otherwise absent, or unreadable with the
// reason (a directory, a device or a pipe, a link to nothing, no
// permission), and no stream.
struct FileToCheck {
    FileReport report;
    std::FILE* stream = nullptr;
    FileId id;
    int reason = 0;  // why it did not open, if it did not: the C library's error number
};

// The path of `name` in `dir` as the user would name it, in UTF-8: the
// name alone in the current directory ("."), else "DIR/NAME".
std::string path_words(const std::filesystem::path& dir, const char* name);

// Opens `name` in `dir` without waiting: a pipe or a device that would
// block the open is let go as soon as it is seen not to be a regular file.
FileToCheck open_checked(const std::filesystem::path& dir, const char* name);

// Closes the stream of `file`, if it has one. Read only: nothing of it is
// lost on a failed close.
void close_checked(FileToCheck& file);

// What a check holds of a file: its report and its first bytes.
struct HeldFile {
    FileReport report;
    std::span<const std::uint8_t> bytes;  // its first bytes: all of it, or as many as there is room
};

// Reads the first bytes of `file`, which open_checked() gave, into `room`,
// as many as it has; where that is all of it, one byte more, to see a file
// that grew since its size was taken. A file that cannot be read, or that
// is not as long as its size said, is unreadable, with the reason, and
// holds no bytes. Leaves the stream open.
HeldFile hold_opened(FileToCheck& file, std::span<std::uint8_t> room);

// What open_checked() takes from now on, as the program says: regular files
// only until then. A file of another type is unreadable, "not a regular
// file" (or "a directory, not a file").
void take_inputs(InputTypes takes);

// From now on, each file that open_checked() opens in this process is
// compared with standard output and error as they are now, and noted by
// its path (its name alone in the current directory), so that nothing is
// written to a stream that is one of the files looked at.
void watch_standard_streams_while_checking();

// What those comparisons found so far; nothing before the call above.
const WatchedStreams& watched_streams();

}  // namespace zolvane
