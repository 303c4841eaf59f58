// A file replaced whole: its new content in a file of its own beside it,
// renamed over it only once it is complete and on the disk. And a file
// made anew, never one that exists.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace zolvane {

// `name` created anew for writing, binary, with permissions `mode` (less
// the umask; POSIX): nullptr if it cannot be, with errno EEXIST if
// something (a link too, even one that leads nowhere) has the name. Never
// opens a file that exists; removes the file it made if it cannot give it
// as a stream.
std::FILE* create_new_file(const char* name, unsigned mode = 0666);

// A file being written to replace `target`: a new file in its directory.
struct Replacement {
    std::string target;
    std::string name;
    std::FILE* file = nullptr;
};

// Creates the new file beside the file `target` names (beside the file a
// link leads to, which is the one replaced or, where it does not exist yet,
// made), under a name of this run's own that no file had (an exclusive
// create), and with the target's permissions (0666 less the umask for a new
// one); false if it cannot. No file but the one it made is ever removed.
bool start_replacement(const std::string& target, Replacement& replacement);

// Writes `bytes` to it; false on failure.
bool write_replacement(Replacement& replacement, std::span<const std::uint8_t> bytes);

// Copies the next `count` bytes of `from` into it; false if the read or the
// write fails, or `from` ends before.
bool copy_into_replacement(Replacement& replacement, std::FILE* from, std::uint64_t count);

// Flushes it, puts it on the disk, closes it and renames it over the target.
// False if any of that fails; the new file is then removed and the target
// left as it was.
bool finish_replacement(Replacement& replacement);

// Removes the new file after a failure; the target stays as it was.
void abandon_replacement(Replacement& replacement);

}  // namespace zolvane
