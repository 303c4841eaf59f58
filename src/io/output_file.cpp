#include "io/output_file.hpp"

#if defined(_WIN32)

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdint>

namespace zolvane {

// The handle may read the attributes too: the identity is read from it.
// Shared as the C library shares its files.
int open_uncut(const char* name) {
    const HANDLE handle =
        CreateFileA(name, GENERIC_WRITE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return -1;
    const int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (fd == -1) CloseHandle(handle);
    return fd;
}

bool cut_to_nothing(int fd) {
    return _chsize_s(fd, 0) == 0;
}

void close_descriptor(int fd) {
    _close(fd);
}

std::FILE* write_stream_of(int fd) {
    return _fdopen(fd, "wb");
}

}  // namespace zolvane

#else

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zolvane {

int open_uncut(const char* name) {
    constexpr mode_t kNewFileMode = 0666;  // as fopen() creates files, less the umask
    return open(name, O_WRONLY | O_CREAT, kNewFileMode);
}

bool cut_to_nothing(int fd) {
    return ftruncate(fd, 0) == 0;
}

void close_descriptor(int fd) {
    close(fd);
}

std::FILE* write_stream_of(int fd) {
    return fdopen(fd, "wb");  // "w" of fdopen() cuts nothing
}

}  // namespace zolvane

#endif
