// A library preloaded into a program under test: its first write() to
// standard output is made, and then the process is killed, as a kill -9
// right after it would. Linux only.
#include <dlfcn.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>

extern "C" ssize_t write(int fd, const void* data, std::size_t size) {
    using Write = ssize_t (*)(int, const void*, std::size_t);
    static const auto real = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "write"));
    const ssize_t written = real(fd, data, size);
    if (fd == STDOUT_FILENO) std::raise(SIGKILL);
    return written;
}
