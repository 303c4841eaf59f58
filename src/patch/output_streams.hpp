// What the records may be written to without destroying anything: the
// state of standard output, and a patch file replaced whole, its new
// content in a file of its own beside it, renamed over it only once it is
// complete and on the disk.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace zolvane {

// Whether standard output is a terminal.
bool standard_output_is_terminal();

// Whether standard output, the same file as the patch file, was opened to
// append (">>"): its writes go to the end, whatever was there stays. Where
// the system does not tell the mode (Windows), its position at the end of
// the file is taken for it, an empty file's too.
bool standard_output_appends();

// Whether standard output is a regular file that no name leads to any more
// (POSIX): a patch.bin that the shell opened to append and another run then
// replaced is one.
bool standard_output_unlinked();

// Standard output in binary mode: no line-end translation (Windows).
void set_standard_output_binary();

// Whether descriptor 1 was closed when the process started: checked before
// the process guard puts /dev/null there, where records would be lost.
bool standard_output_closed();

// The size of standard output when it is a regular file, or -1.
std::int64_t standard_output_size();

// Writes `bytes` to standard output and flushes it; false if either fails,
// or a close of it would.
// A regular file of `size_before` bytes (not -1) is cut back to them after a
// failure, so that no part of a record is left at the end of a patch file.
bool write_standard_output(std::span<const std::uint8_t> bytes, std::int64_t size_before);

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
