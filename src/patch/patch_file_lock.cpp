#include "patch/patch_file_lock.hpp"

#include <cerrno>
#include <cstdint>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <sys/file.h>
#endif

#include "io/files.hpp"

namespace zolvane {

namespace {

enum class Taken : std::uint8_t { taken, held_by_another, failed };

#if defined(_WIN32)
// How long a run waits before it tries the lock again (Windows).
constexpr DWORD kRetryMilliseconds = 20;
#endif

// Takes the lock of `file`: on POSIX waiting until it is free; on Windows
// at once, or not at all where another run holds it.
Taken take_lock(std::FILE* file) {
#if defined(_WIN32)
    // A lock of Windows bars every other handle from the bytes it covers, so
    // it covers one byte far beyond any patch file: readers and appenders
    // of the file's own bytes go on as they would.
    OVERLAPPED place{};
    place.Offset = 0xFFFFFFFEU;
    place.OffsetHigh = 0x7FFFFFFFU;
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor_of(file)));
    if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &place) !=
        0) {
        return Taken::taken;
    }
    const DWORD error = GetLastError();
    return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? Taken::held_by_another
                                                                      : Taken::failed;
#else
    while (flock(descriptor_of(file), LOCK_EX) != 0) {
        if (errno != EINTR) return Taken::failed;
    }
    return Taken::taken;
#endif
}

}  // namespace

PatchLock lock_patch_file(const char* name, std::FILE*& file, FileId& id) {
    bool not_regular = false;
    while (true) {
        const Taken taken = take_lock(file);
        if (taken == Taken::failed) return PatchLock::cannot_lock;
        if (taken == Taken::held_by_another) {
            // Windows replaces no file that is open: a run holding the file
            // while it waits would bar the rename of the run that has the
            // lock. It lets go of the file, and opens it again to try anew.
            std::fclose(file);  // read only
#if defined(_WIN32)
            Sleep(kRetryMilliseconds);
#endif
            file = open_regular_input(name, not_regular);
            if (file == nullptr) return PatchLock::cannot_open;
            continue;
        }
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
