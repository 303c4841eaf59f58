// A library preloaded into a program under test: right after its first call
// of the one that ZOLVANE_SIGNAL_AFTER names (write to standard output
// "write", "fsync", "linkat" or "rename")
// it sends itself the signal numbered ZOLVANE_SIGNAL, as a Ctrl-C or a kill
// at that moment would. Linux only.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

bool sent = false;

// Sends the signal once, after the call named `call`.
void after(const char* call) {
    const char* named = std::getenv("ZOLVANE_SIGNAL_AFTER");
    const char* signal = std::getenv("ZOLVANE_SIGNAL");
    if (sent || named == nullptr || signal == nullptr || std::strcmp(named, call) != 0) return;
    sent = true;
    std::raise(std::atoi(signal));
}

template <typename Call>
Call real(const char* name) {
    return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" ssize_t write(int fd, const void* data, std::size_t size) {
    using Write = ssize_t (*)(int, const void*, std::size_t);
    static const auto call = real<Write>("write");
    const ssize_t written = call(fd, data, size);
    if (fd == STDOUT_FILENO) after("write");
    return written;
}

extern "C" int fsync(int fd) {
    using Fsync = int (*)(int);
    static const auto call = real<Fsync>("fsync");
    const int synced = call(fd);
    after("fsync");
    return synced;
}

extern "C" int linkat(int from_directory, const char* from, int to_directory, const char* to,
                      int flags) {
    using Linkat = int (*)(int, const char*, int, const char*, int);
    static const auto call = real<Linkat>("linkat");
    const int linked = call(from_directory, from, to_directory, to, flags);
    after("linkat");
    return linked;
}

extern "C" int rename(const char* from, const char* to) {
    using Rename = int (*)(const char*, const char*);
    static const auto call = real<Rename>("rename");
    const int renamed = call(from, to);
    after("rename");
    return renamed;
}
