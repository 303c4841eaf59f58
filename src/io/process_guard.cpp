#include "io/process_guard.hpp"

#include <cstdlib>

#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#endif

namespace zolvane {

void guard_process() {
#if !defined(_WIN32)
    // open() takes the lowest free number, so in this order each closed
    // descriptor gets its own /dev/null.
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        if (open("/dev/null", O_RDWR) != fd) std::exit(EXIT_FAILURE);
    }
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

}  // namespace zolvane
