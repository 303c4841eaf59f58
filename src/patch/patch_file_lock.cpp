#include "patch/patch_file_lock.hpp"

#include <cerrno>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <sys/file.h>
#endif

#include "io/files.hpp"

namespace zolvane {

namespace {

// Waits for the lock of `file` and takes it.
bool take_lock(std::FILE* file) {
#if defined(_WIN32)
    // A lock of Windows bars every other handle from the bytes it covers, so
    // it covers one byte far beyond any patch file: readers and appenders
    // of the file's own bytes go on as they would.
    OVERLAPPED place{};
    place.Offset = 0xFFFFFFFEU;
    place.OffsetHigh = 0x7FFFFFFFU;
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor_of(file)));
    return LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &place) != 0;
#else
    while (flock(descriptor_of(file), LOCK_EX) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
#endif
}

}  // namespace

PatchLock lock_patch_file(const char* name, std::FILE*& file, FileId& id) {
    while (true) {
        if (!take_lock(file)) return PatchLock::cannot_lock;
        bool not_regular = false;
        std::FILE* named = open_regular_input(name, not_regular);
        if (named == nullptr) return PatchLock::cannot_open;
        OpenFile held;
        OpenFile now;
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
