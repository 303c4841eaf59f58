// The state of standard output, and a write to it that is whole or, where
// it can be cut back, gone.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>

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

// Whether standard output is a regular file that the name it was opened by
// no longer leads to, though another name (a second hard link) may: a
// patch.bin of two names that another run replaced after the shell opened
// it is one. Told on Linux, which keeps that name; false elsewhere.
bool standard_output_name_leads_elsewhere();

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

// `stream` in binary mode: no line-end translation (Windows).
void set_binary_mode(std::FILE* stream);

}  // namespace zolvane
