/*
 * Asks the system about the open file itself, not its name, and joins the two-part time into one
 * signed count, leaving `ticks` untouched on failure.
 */
#include "io/file_time.hpp"

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace zolvane {

#if defined(_WIN32)

bool last_written(std::FILE* stream, std::int64_t& ticks) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    if (handle == INVALID_HANDLE_VALUE) return false;
    FILETIME written{};
    if (GetFileTime(handle, nullptr, nullptr, &written) == 0) return false;
    // Widened before the shift, as 32 bits cannot shift by 32: high 1, low 5 give 4294967301.
    ticks = static_cast<std::int64_t>((std::uint64_t{written.dwHighDateTime} << 32) |
                                      written.dwLowDateTime);
    return true;
}

#else

bool last_written(std::FILE* stream, std::int64_t& ticks) {
    struct stat found {};
    if (fstat(fileno(stream), &found) != 0) return false;
    // Seconds are widened before multiplying, so a narrower time_t cannot overflow: 2 s and 5 ns
    // give 2000000005.
    ticks = static_cast<std::int64_t>(found.st_mtim.tv_sec) * 1'000'000'000 +
            static_cast<std::int64_t>(found.st_mtim.tv_nsec);
    return true;
}

#endif

}  // namespace zolvane
