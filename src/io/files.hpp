// Opening, reading and closing the run's files, each with the failure that
// names the file. All files are binary: no line-end or end-of-file
// translation on any platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

#include "io/same_file.hpp"

namespace zolvane {

// Opens an existing file for reading ("rb"); fails with "cannot open NAME for
// reading" if it cannot.
std::FILE* open_input(const char* name);

// open_input() for an input read once outputs have been written: first, if
// it exists and is the same file as one of `written`, fails with "NAME is
// the same file as OTHER", so that the run never reads its own output as an
// input (a link that led nowhere before the run leads to an output now).
std::FILE* open_input_after(RunFile& file, std::span<RunFile> written);

// Creates or truncates `file` for writing ("wb"), unbuffered: each write
// reaches the file at once; fails with "cannot open NAME for writing" if it
// cannot. Before that, if it exists and is the same file as one of `kept`
// (tried in their order), fails with "NAME is the same file as OTHER" and
// leaves it untouched. What the check looks up is kept in `file` and `kept`
// for the rest of the run (see same_file_among()).
std::FILE* open_output(RunFile& file, std::span<RunFile> kept);

// Reads up to dest.size() bytes into dest as one block read and returns how
// many came. A short count is the end of the file; a read error fails with
// "cannot read NAME".
std::size_t read_block(std::FILE* in, std::span<std::uint8_t> dest, const char* name);

// read_block() in two steps, for a reader that has output of its own to
// finish before it fails: read_up_to() reads up to dest.size() bytes as one
// block read and returns how many came, a short count being the end of the
// file or a read error; check_read() then fails with "cannot read NAME" if
// any read of `in` failed.
std::size_t read_up_to(std::FILE* in, std::span<std::uint8_t> dest);
void check_read(std::FILE* in, const char* name);

// Writes `bytes` to `out` as one block write. A failure shows at
// close_output().
void write_block(std::FILE* out, std::span<const std::uint8_t> bytes);

// Closes an input that has been read to the extent the run needs.
void close_input(std::FILE* in);

// Closes an output; fails with "cannot write NAME" if any write to it or the
// close itself failed.
void close_output(std::FILE* out, const char* name);

}  // namespace zolvane
