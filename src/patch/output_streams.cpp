#include "patch/output_streams.hpp"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#endif

#include "io/files.hpp"

namespace zolvane {

namespace {

bool sync_to_disk(std::FILE* stream) {
#if defined(_WIN32)
    return _commit(descriptor_of(stream)) == 0;
#else
    return fsync(descriptor_of(stream)) == 0;
#endif
}

bool rename_over(const std::string& from, const std::string& to) {
#if defined(_WIN32)
    return MoveFileExA(from.c_str(), to.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

// Names tried for the new file before a run gives up: each one taken
// already is another run's, or one left by a run that was killed.
constexpr unsigned kNewFileAttempts = 64;

// The new file's name beside `target`: hidden, short whatever the target's
// name (which may be as long as the file system takes), on the same file
// system so that the rename replaces the target in one step, and its own
// for this run and `attempt`.
std::string new_file_name(const std::filesystem::path& target, unsigned attempt) {
#if defined(_WIN32)
    const auto process = static_cast<unsigned long>(GetCurrentProcessId());
#else
    const auto process = static_cast<unsigned long>(getpid());
#endif
    const auto clock =
        static_cast<unsigned long>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::array<char, 48> name{};
    std::snprintf(name.data(), name.size(), ".zolvane-patch.%lx.%lx.%x", process,
                  clock & 0xFFFFFFUL, attempt);
    std::filesystem::path path = target;
    path.replace_filename(name.data());
    return path.string();
}

#if !defined(_WIN32)
// The file that `target` names, links followed, also one that does not
// exist yet: that file is the one replaced or made, and the links stay.
// None where the links lead to no file (round in a loop, or more of them
// than the system follows): the rename would replace a link.
std::optional<std::filesystem::path> replaced_path(const std::string& target) {
    namespace fs = std::filesystem;
    constexpr int kMostLinks = 40;  // as the system follows them
    fs::path path(target);
    std::error_code error;
    for (int link = 0; fs::is_symlink(fs::symlink_status(path, error)); ++link) {
        if (link == kMostLinks) return std::nullopt;
        const fs::path leads_to = fs::read_symlink(path, error);
        if (error) return std::nullopt;
        path = leads_to.is_absolute() ? leads_to : path.parent_path() / leads_to;
    }
    const fs::path whole = fs::weakly_canonical(path, error);
    return error ? path : whole;
}
#endif

// Whether a close of standard output succeeds: a network file system
// reports the errors of its write-back at the close. A duplicate is closed,
// so that standard output stays open to be cut back.
bool standard_output_closes() {
#if defined(_WIN32)
    const int copy = _dup(_fileno(stdout));
    return copy != -1 && _close(copy) == 0;
#else
    const int copy = dup(STDOUT_FILENO);
    return copy != -1 && close(copy) == 0;
#endif
}

// Writes `bytes` to standard output's descriptor in as few writes as the
// system takes, one for a regular file: through stdio they would go in
// pieces of its buffer's size, and a run killed between two pieces would
// leave part of a record at the end of the patch file.
bool write_whole(std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
#if defined(_WIN32)
        const int step = _write(_fileno(stdout), bytes.data() + done,
                                static_cast<unsigned>(bytes.size() - done));
#else
        const ssize_t step = write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
        if (step == -1 && errno == EINTR) continue;
#endif
        if (step <= 0) return false;
        done += static_cast<std::size_t>(step);
    }
    return true;
}

#if !defined(_WIN32)
// Holds back the signals that end a run from outside (a Ctrl-C, a kill, a
// closed terminal) while the records are written or cut back, so that
// they end it with the records whole or gone; gives the mask to restore.
sigset_t hold_ending_signals() {
    sigset_t ending;
    sigemptyset(&ending);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&ending, signal);
    sigset_t before;
    sigprocmask(SIG_BLOCK, &ending, &before);
    return before;
}
#endif

}  // namespace

bool standard_output_is_terminal() {
#if defined(_WIN32)
    return _isatty(_fileno(stdout)) != 0;
#else
    return isatty(STDOUT_FILENO) != 0;
#endif
}

bool standard_output_appends() {
#if defined(_WIN32)
    const long long position = _lseeki64(_fileno(stdout), 0, SEEK_CUR);
    const long long size = _filelengthi64(_fileno(stdout));
    // An empty patch file is a valid one: at its end from the start.
    return position >= 0 && position == size;
#else
    const int flags = fcntl(STDOUT_FILENO, F_GETFL);
    return flags != -1 && (flags & O_APPEND) != 0;
#endif
}

bool standard_output_unlinked() {
#if defined(_WIN32)
    return false;  // a file open there is never replaced
#else
    struct stat status {};
    return fstat(STDOUT_FILENO, &status) == 0 && S_ISREG(status.st_mode) && status.st_nlink == 0;
#endif
}

void set_standard_output_binary() {
#if defined(_WIN32)
    _setmode(_fileno(stdout), _O_BINARY);
#endif
}

bool standard_output_closed() {
#if defined(_WIN32)
    return false;  // a closed stream starts as none here, which the checks refuse
#else
    return fcntl(STDOUT_FILENO, F_GETFD) == -1;
#endif
}

std::int64_t standard_output_size() {
#if defined(_WIN32)
    struct _stat64 status {};
    if (_fstat64(_fileno(stdout), &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) {
        return -1;
    }
#else
    struct stat status {};
    if (fstat(STDOUT_FILENO, &status) != 0 || !S_ISREG(status.st_mode)) return -1;
#endif
    return static_cast<std::int64_t>(status.st_size);
}

bool write_standard_output(std::span<const std::uint8_t> bytes, std::int64_t size_before) {
#if !defined(_WIN32)
    const sigset_t before = hold_ending_signals();
#endif
    const bool written = std::fflush(stdout) == 0 && write_whole(bytes) && standard_output_closes();
    if (!written && size_before >= 0) {
#if defined(_WIN32)
        _chsize_s(_fileno(stdout), size_before);
#else
        // Whatever the cut gives, the run has failed and says so.
        const int cut = ftruncate(STDOUT_FILENO, static_cast<off_t>(size_before));
        static_cast<void>(cut);
#endif
    }
#if !defined(_WIN32)
    sigprocmask(SIG_SETMASK, &before, nullptr);
#endif
    return written;
}

bool start_replacement(const std::string& target, Replacement& replacement) {
    namespace fs = std::filesystem;
#if defined(_WIN32)
    // The name as given: a path made of it would read its UTF-8 in another
    // code page.
    const fs::path path(target);
    replacement.target = target;
#else
    const std::optional<fs::path> followed = replaced_path(target);
    if (!followed) return false;
    const fs::path& path = *followed;
    std::error_code error;
    const fs::file_status existing = fs::status(path, error);
    const bool exists = !error && fs::exists(existing);
    replacement.target = path.string();
    const auto mode = exists ? static_cast<mode_t>(existing.permissions() & fs::perms::all)
                             : static_cast<mode_t>(0666);
#endif
    for (unsigned attempt = 0; attempt < kNewFileAttempts; ++attempt) {
        replacement.name = new_file_name(path, attempt);
#if defined(_WIN32)
        const HANDLE handle = CreateFileA(replacement.name.c_str(), GENERIC_WRITE, 0, nullptr,
                                          CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS) continue;
            return false;
        }
        const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
        if (fd == -1) {
            CloseHandle(handle);
            DeleteFileA(replacement.name.c_str());
            return false;
        }
        replacement.file = _fdopen(fd, "wb");
        if (replacement.file == nullptr) {
            _close(fd);
            DeleteFileA(replacement.name.c_str());
        }
#else
        // Made here and now, or not at all: whatever stands at the name, a
        // link among them, is another's and stays as it is.
        const int fd =
            open(replacement.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd == -1) {
            if (errno == EEXIST) continue;
            return false;
        }
        // The target's own permissions, whatever the umask takes away.
        if ((exists && fchmod(fd, mode) != 0) || (replacement.file = fdopen(fd, "wb")) == nullptr) {
            close(fd);
            std::remove(replacement.name.c_str());
            return false;
        }
#endif
        return replacement.file != nullptr;
    }
    return false;
}

bool write_replacement(Replacement& replacement, std::span<const std::uint8_t> bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), replacement.file) == bytes.size();
}

bool copy_into_replacement(Replacement& replacement, std::FILE* from, std::uint64_t count) {
    static std::array<std::uint8_t, std::size_t{64} * 1024> block;
    while (count > 0) {
        const std::size_t wanted =
            count < block.size() ? static_cast<std::size_t>(count) : block.size();
        const std::size_t got = std::fread(block.data(), 1, wanted, from);
        if (got != wanted) return false;
        if (!write_replacement(replacement, std::span(block).first(got))) return false;
        count -= got;
    }
    return true;
}

bool finish_replacement(Replacement& replacement) {
    const bool flushed = std::fflush(replacement.file) == 0 && std::ferror(replacement.file) == 0 &&
                         sync_to_disk(replacement.file);
    const bool closed = std::fclose(replacement.file) == 0;
    replacement.file = nullptr;
    if (!flushed || !closed || !rename_over(replacement.name, replacement.target)) {
        std::remove(replacement.name.c_str());
        return false;
    }
    return true;
}

void abandon_replacement(Replacement& replacement) {
    if (replacement.file != nullptr) std::fclose(replacement.file);
    replacement.file = nullptr;
    std::remove(replacement.name.c_str());
}

}  // namespace zolvane
