// A file replaced whole: its new content in a file of its own beside it,
// renamed over it only once it is complete and on the disk. And a file
// made anew, never one that exists.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "io/ending_signals.hpp"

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
    std::string directory;  // the target's, synced once the rename is made
    std::string name;       // the new file's; empty while it has none
    std::FILE* file = nullptr;
    HeldSignals held;  // from the new file's creation to the rename
};

// Creates the new file beside the file `target` names (beside the file a
// link leads to, which is the one replaced or, where it does not exist yet,
// made), with the target's permissions (0666 less the umask for a new one);
// false if it cannot. Where the system makes files without a name (Linux's
// O_TMPFILE), it has none until just before the rename, so that a run
// killed meanwhile leaves nothing; elsewhere, and where the file system
// makes none, it is made under a hidden name of this run's own that no file
// had (an exclusive create), which holds the process's number. A file of
// that kind left by a process that is gone, unchanged for a minute, is
// removed then: no other file is ever removed. The signals that end a run
// from outside wait from here to the rename (see finish_replacement()).
bool start_replacement(const std::string& target, Replacement& replacement);

// Writes `bytes` to it; false on failure.
bool write_replacement(Replacement& replacement, std::span<const std::uint8_t> bytes);

// Copies the next `count` bytes of `from` into it; false if the read or the
// write fails, or `from` ends before.
bool copy_into_replacement(Replacement& replacement, std::FILE* from, std::uint64_t count);

// Flushes it, puts it on the disk, names it, closes it and renames it over
// the target, then puts the directory on the disk (POSIX). False if any of
// that fails; the new file is then removed and, but where only the sync of
// the directory failed, the target left as it was. A signal that ends a run,
// sent before the rename, ends it with the new file removed and the target
// as it was; one sent later is thrown away, so that no run ends by a signal
// with its target replaced.
bool finish_replacement(Replacement& replacement);

// Removes the new file after a failure, and lets the signals through; the
// target stays as it was.
void abandon_replacement(Replacement& replacement);

}  // namespace zolvane
