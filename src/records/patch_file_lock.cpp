#include "records/patch_file_lock.hpp"

#include "io/file_lock.hpp"

namespace zolvane {

namespace {

// `name` opened again: the file the name gives now, or nullptr with the
// system's reason in `reason`.
std::FILE* opened_again(const char* name, InputTypes takes, int& reason) {
    const OpenedForReading again = open_for_reading(name, takes);
    reason = again.reason;
    return again.stream;
}

}  // namespace

PatchLock lock_patch_file(const char* name, InputTypes takes, std::FILE*& file, FileId& id,
                          int& reason) {
    reason = 0;
    while (true) {
        const Locked taken = lock_file(file);
        if (taken == Locked::failed) return PatchLock::cannot_lock;
        if (taken == Locked::held_by_another) {
            // Windows replaces no file that is open: a run holding the file
            // while it waits would bar the rename of the run that has the
            // lock. It lets go of the file, and opens it again to try anew.
            std::fclose(file);  // read only
            pause_before_retry();
            file = opened_again(name, takes, reason);
            if (file == nullptr) return PatchLock::cannot_open;
            continue;
        }
        std::FILE* named = opened_again(name, takes, reason);
        if (named == nullptr) return PatchLock::cannot_open;
        FileFacts held;
        FileFacts now;
        if (!inspect_descriptor(descriptor_of(file), held) ||
            !inspect_descriptor(descriptor_of(named), now)) {
            std::fclose(named);  // read only
            return PatchLock::cannot_open;
        }
        if (same_file(held.id, now.id)) {
            std::fclose(named);  // read only; the lock stays with `file`
            id = held.id;
            return PatchLock::locked;
        }
        std::fclose(file);  // read only, a file replaced: its lock goes with it
        file = named;
    }
}

}  // namespace zolvane
