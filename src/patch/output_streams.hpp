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
// a file that holds something is taken for it.
bool standard_output_appends();

// Standard output in binary mode: no line-end translation (Windows).
void set_standard_output_binary();

// Writes `bytes` to standard output and flushes it; false if either fails.
bool write_standard_output(std::span<const std::uint8_t> bytes);

// A file being written to replace `target`: a new file in its directory.
struct Replacement {
    std::string target;
    std::string name;
    std::FILE* file = nullptr;
};

// Creates the new file beside `target`; false if it cannot.
bool start_replacement(const std::string& target, Replacement& replacement);

// Writes `bytes` to it; false on failure.
bool write_replacement(Replacement& replacement, std::span<const std::uint8_t> bytes);

// Copies what is left of `from` into it; false if the read or the write fails.
bool copy_into_replacement(Replacement& replacement, std::FILE* from);

// Flushes it, puts it on the disk, closes it and renames it over the target.
// False if any of that fails; the new file is then removed and the target
// left as it was.
bool finish_replacement(Replacement& replacement);

// Removes the new file after a failure; the target stays as it was.
void abandon_replacement(Replacement& replacement);

}  // namespace zolvane
