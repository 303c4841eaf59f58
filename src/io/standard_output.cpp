#include "io/standard_output.hpp"

#include <cerrno>
#include <cstdio>

#include "io/ending_signals.hpp"

namespace zolvane {

namespace {

// The same on every system, each half giving its calls: `bytes` written
// whole, or standard output cut back to `size_before` bytes where that is
// not -1.
bool written_or_cut_back(std::span<const std::uint8_t> bytes, std::int64_t size_before);

}  // namespace

}  // namespace zolvane

#if defined(_WIN32)

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

namespace zolvane {

namespace {

bool standard_output_closes() {
    const int copy = _dup(_fileno(stdout));
    return copy != -1 && _close(copy) == 0;
}

long long write_some(std::span<const std::uint8_t> bytes) {
    return _write(_fileno(stdout), bytes.data(), static_cast<unsigned>(bytes.size()));
}

void cut_back(std::int64_t size) {
    _chsize_s(_fileno(stdout), size);
}

}  // namespace

bool standard_output_is_terminal() {
    return _isatty(_fileno(stdout)) != 0;
}

bool standard_output_appends() {
    const long long position = _lseeki64(_fileno(stdout), 0, SEEK_CUR);
    const long long size = _filelengthi64(_fileno(stdout));
    // An empty patch file is a valid one: at its end from the start.
    return position >= 0 && position == size;
}

bool standard_output_unlinked() {
    return false;  // a file open there is never replaced
}

bool standard_output_name_leads_elsewhere() {
    return false;  // nor renamed over
}

void set_binary_mode(std::FILE* stream) {
    _setmode(_fileno(stream), _O_BINARY);
}

bool standard_output_closed() {
    return false;  // a closed stream starts as none here, which the checks refuse
}

std::int64_t standard_output_size() {
    struct _stat64 status {};
    if (_fstat64(_fileno(stdout), &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) {
        return -1;
    }
    return static_cast<std::int64_t>(status.st_size);
}

bool write_standard_output(std::span<const std::uint8_t> bytes, std::int64_t size_before) {
    return written_or_cut_back(bytes, size_before);
}

}  // namespace zolvane

#else

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>

namespace zolvane {

namespace {

bool standard_output_closes() {
    const int copy = dup(STDOUT_FILENO);
    return copy != -1 && close(copy) == 0;
}

long long write_some(std::span<const std::uint8_t> bytes) {
    while (true) {
        const ssize_t step = write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (step != -1 || errno != EINTR) return step;
    }
}

void cut_back(std::int64_t size) {
    // Whatever the cut gives, the run has failed and says so.
    const int cut = ftruncate(STDOUT_FILENO, static_cast<off_t>(size));
    static_cast<void>(cut);
}

}  // namespace

bool standard_output_is_terminal() {
    return isatty(STDOUT_FILENO) != 0;
}

bool standard_output_appends() {
    const int flags = fcntl(STDOUT_FILENO, F_GETFL);
    return flags != -1 && (flags & O_APPEND) != 0;
}

bool standard_output_unlinked() {
    struct stat status {};
    return fstat(STDOUT_FILENO, &status) == 0 && S_ISREG(status.st_mode) && status.st_nlink == 0;
}

bool standard_output_name_leads_elsewhere() {
#if defined(__linux__)
    // Linux keeps the name a descriptor was opened by, and marks it
    // "(deleted)" once the name leads elsewhere: that name then leads to
    // another file, or to none.
    std::array<char, 4096> name{};
    const ssize_t got = readlink("/proc/self/fd/1", name.data(), name.size() - 1);
    if (got <= 0 || static_cast<std::size_t>(got) >= name.size() - 1 || name[0] != '/') {
        return false;  // not told
    }
    struct stat open_file {};
    if (fstat(STDOUT_FILENO, &open_file) != 0 || !S_ISREG(open_file.st_mode)) return false;
    struct stat named {};
    if (stat(name.data(), &named) != 0) return errno == ENOENT || errno == ENOTDIR;
    return named.st_dev != open_file.st_dev || named.st_ino != open_file.st_ino;
#else
    return false;  // the system keeps no name of an open file
#endif
}

void set_binary_mode(std::FILE* /*stream*/) {}

bool standard_output_closed() {
    return fcntl(STDOUT_FILENO, F_GETFD) == -1;
}

std::int64_t standard_output_size() {
    struct stat status {};
    if (fstat(STDOUT_FILENO, &status) != 0 || !S_ISREG(status.st_mode)) return -1;
    return static_cast<std::int64_t>(status.st_size);
}

bool write_standard_output(std::span<const std::uint8_t> bytes, std::int64_t size_before) {
    // Held while the records are written or cut back, so that those
    // signals end the run with the records whole or gone.
    HeldSignals held = hold_ending_signals();
    const bool written = written_or_cut_back(bytes, size_before);
    release_ending_signals(held);
    return written;
}

}  // namespace zolvane

#endif

namespace zolvane {

namespace {

// Writes `bytes` to standard output's descriptor in as few writes as the
// system takes, one for a regular file: through stdio they would go in
// pieces of its buffer's size, and a run killed between two pieces would
// leave part of a record at the end of the patch file.
bool write_whole(std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const long long step = write_some(bytes.subspan(done));
        if (step <= 0) return false;
        done += static_cast<std::size_t>(step);
    }
    return true;
}

// A close of standard output reports what a network file system's
// write-back found; a duplicate is closed, so that standard output stays
// open to be cut back.
bool written_or_cut_back(std::span<const std::uint8_t> bytes, std::int64_t size_before) {
    const bool written = std::fflush(stdout) == 0 && write_whole(bytes) && standard_output_closes();
    if (!written && size_before >= 0) cut_back(size_before);
    return written;
}

}  // namespace

}  // namespace zolvane
