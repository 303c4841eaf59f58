// When an open file was last written, as the file system keeps it.
#pragma once

#include <cstdint>
#include <cstdio>

namespace zolvane {

// The time the file open as `stream` was last written, into `ticks`: in
// units and from a moment of the system's own (nanoseconds on POSIX, 100
// nanoseconds on Windows), the same for every file, so fit only to be
// compared with another file's. False where the system tells none.
bool last_written(std::FILE* stream, std::int64_t& ticks);

}  // namespace zolvane
