// Opening, reading and closing the tool's files, each with the failure that
// names the file. All files are binary: no line-end or end-of-file
// translation on any platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

#include "images/run_files.hpp"

namespace zolvane {

// Opens the input of `role` ("rb") and takes its identity from the open
// file, for the rest of the run; fails with "cannot open NAME for reading"
// if either cannot be done. An input read once outputs have been written
// must be none of those, `written` (a link that led nowhere before the run
// leads to an output now): the one it is gives "NAME is the same file as
// OTHER". Standard output or error gives their line (see start_run()).
std::FILE* open_input(RunFiles& files, Role role, std::span<const Role> written = {});

// open_input() for an input opened before it is read: gives nullptr, and
// fails with nothing, if it cannot be opened, so that the failure is told
// in its place in the run (see open_input()).
std::FILE* open_input_early(RunFiles& files, Role role);

// Opens the output of `role` for writing, unbuffered: each write reaches
// the file at once. The file is opened without cutting it, created if
// missing; its identity is taken from the open file and compared with
// those of `kept` (tried in their order), the files it must not be written
// onto, and of standard output and error: if it is one of them, it is
// closed untouched and the run fails with "NAME is the same file as OTHER",
// or the line of start_run(). A character device is no file, so none of
// them. Only then is the file cut to nothing. Fails with "cannot open NAME
// for writing" if the open, the identity or the cut fails.
std::FILE* open_output(RunFiles& files, Role role, std::span<const Role> kept);

// Writes `bytes` to `out` as one block write. A failure shows at
// close_output().
void write_block(std::FILE* out, std::span<const std::uint8_t> bytes);

// Closes an input that has been read to the extent the run needs.
void close_input(std::FILE* in);

// Closes an output; fails with "cannot write NAME" if any write to it or the
// close itself failed.
void close_output(std::FILE* out, const char* name);

}  // namespace zolvane
