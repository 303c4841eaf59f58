// An advisory lock on an open file, which binds only the programs that take
// it, and whether a file that is open can be replaced by a rename.
#pragma once

#include <cstdint>
#include <cstdio>

namespace zolvane {

enum class Locked : std::uint8_t { taken, held_by_another, failed };

// Takes the lock of `file`: on POSIX waiting until it is free; on Windows
// at once, or not at all where another holds it (then held_by_another).
// The lock goes with the close of `file`.
Locked lock_file(std::FILE* file);

// Waits a moment before a lock held by another is tried again (Windows);
// nothing where the lock is waited for.
void pause_before_retry();

// Whether a rename may replace a file that is open: Windows replaces no
// file that is open.
#if defined(_WIN32)
inline constexpr bool kOpenFileReplaceable = false;
#else
inline constexpr bool kOpenFileReplaceable = true;
#endif

}  // namespace zolvane
