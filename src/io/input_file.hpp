// Opening a file for reading, judged from the open file: what it is (a
// regular file, a FIFO, a device, a directory), its size and identity, or
// why it cannot be opened, the system's reason kept as data. Each program
// says what it takes as an input, and gives the words itself.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "io/same_file.hpp"

namespace zolvane {

// Which types of file a program takes as an input. A FIFO or a device may
// never end, or never give a byte: a program that reads a file by its size
// takes regular files only, and is never kept waiting by the open (POSIX
// opens without blocking, and makes a regular file a blocking one once it
// is seen to be one). A program that reads what comes takes whatever opens
// for reading, a FIFO waited on as any reader waits.
enum class InputTypes : std::uint8_t { regular_files, anything_readable };

enum class FileType : std::uint8_t { regular, fifo, device, directory, other };

enum class InputOutcome : std::uint8_t {
    opened,       // `stream` is open on it, binary, with stdio's own buffer
    cannot_open,  // the system would not open it, or tell what it is: `reason`
    wrong_type,   // it opened, but is a `type` the program does not take; closed again
};

// What opening a file for reading gave: the open stream and what the file
// is, or why not.
struct OpenedForReading {
    InputOutcome outcome = InputOutcome::cannot_open;
    std::FILE* stream = nullptr;
    FileType type = FileType::other;
    std::uint64_t size = 0;  // of a regular file; 0 for any other
    FileFacts file;          // which file it is, as the open file tells
    // The C library's error number of a failure (errno; on Windows the one
    // that the C library maps the system's error to): ENOENT, EACCES, ...
    int reason = 0;
    // Of a failure: it opened, but the system told nothing of what it is.
    bool untold = false;
};

// Opens `name` (in the programs' code page, see file_name.hpp) for reading,
// as `takes` says. Never gives a stream of a type it does not take.
OpenedForReading open_for_reading(const char* name, InputTypes takes);

// The C library's words for error number `reason`, as strerror() gives
// them: "No such file or directory", "Permission denied", the same on
// every system for those two.
std::string reason_words(int reason);

// The descriptor of an open stream, for the calls the C library lacks.
int descriptor_of(std::FILE* stream);

// Reads bytes [offset, offset + into.size()) of the open file `in` into
// `into`; false unless all of them are read.
bool read_at(std::FILE* in, std::uint64_t offset, std::span<std::uint8_t> into);

// Where the next bytes that the file system holds for `in` start, at or
// after `offset`: before it, a hole of a sparse file, which reads as zero
// bytes; `size` where only a hole follows. `offset` where the system
// cannot tell.
std::uint64_t next_data(std::FILE* in, std::uint64_t offset, std::uint64_t size);

}  // namespace zolvane
