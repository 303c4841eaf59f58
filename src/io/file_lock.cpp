#include "io/file_lock.hpp"

#include <cerrno>

#include "io/input_file.hpp"

#if defined(_WIN32)

#include <io.h>
#include <windows.h>

namespace zolvane {

namespace {

// How long a run waits before it tries the lock again.
constexpr DWORD kRetryMilliseconds = 20;

}  // namespace

Locked lock_file(std::FILE* file) {
    // A lock of Windows bars every other handle from the bytes it covers, so
    // it covers one byte far beyond any file: readers and appenders of the
    // file's own bytes go on as they would.
    OVERLAPPED place{};
    place.Offset = 0xFFFFFFFEU;
    place.OffsetHigh = 0x7FFFFFFFU;
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor_of(file)));
    if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &place) !=
        0) {
        return Locked::taken;
    }
    const DWORD error = GetLastError();
    return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? Locked::held_by_another
                                                                      : Locked::failed;
}

void pause_before_retry() {
    Sleep(kRetryMilliseconds);
}

}  // namespace zolvane

#else

#include <sys/file.h>

namespace zolvane {

Locked lock_file(std::FILE* file) {
    while (flock(descriptor_of(file), LOCK_EX) != 0) {
        if (errno != EINTR) return Locked::failed;
    }
    return Locked::taken;
}

void pause_before_retry() {}

}  // namespace zolvane

#endif
