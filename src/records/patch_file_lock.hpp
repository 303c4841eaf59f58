// Runs of zolvane-patch on one patch file take turns: each holds a lock on
// the file from its first read of it to the rename of its new file over it,
// or to the end of its append, so that a run reads what the one before it
// wrote. The lock is advisory: it binds only runs of zolvane-patch, never
// zolvane-images or any other program.
#pragma once

#include <cstdint>
#include <cstdio>

#include "io/file_lock.hpp"
#include "io/input_file.hpp"
#include "io/same_file.hpp"

namespace zolvane {

enum class PatchLock : std::uint8_t {
    locked,       // `file` is the file the name gives, and locked
    cannot_lock,  // the system would not lock it
    cannot_open,  // the name leads to no regular file any more, or it says nothing of one
};

// Locks `file`, open for reading on `name` (opened again as `takes` says), waiting while another
// run holds the lock (on Windows with `file` closed meanwhile, and the name opened again to try
// once more, as a file open there cannot be replaced). A run that had it may have renamed a new
// file over `name` in the meantime, leaving `file` a file nobody reads: the name is opened again,
// and where it leads elsewhere (judged from the open files) `file` is closed, that file taken in
// its place and locked, until the file locked is the one the name gives. `id` is then that file's
// identity. The lock goes with the close of `file`. On a failure `file` is open, or nullptr;
// where the name did not open again, `reason` is the system's (see OpenedForReading), else 0.
PatchLock lock_patch_file(const char* name, InputTypes takes, std::FILE*& file, FileId& id,
                          int& reason);

// Whether the lock can be held through the rename of the new file: Windows
// replaces no file that is open, so there the patch file is closed, and its
// lock given up, just before the rename.
inline constexpr bool kLockHeldThroughRename = kOpenFileReplaceable;

}  // namespace zolvane
