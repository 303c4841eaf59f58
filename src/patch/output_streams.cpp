#include "patch/output_streams.hpp"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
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
std::filesystem::path replaced_path(const std::string& target) {
    namespace fs = std::filesystem;
    constexpr int kMostLinks = 40;  // as the system follows them
    fs::path path(target);
    std::error_code error;
    for (int link = 0; link < kMostLinks && fs::is_symlink(fs::symlink_status(path, error));
         ++link) {
        const fs::path leads_to = fs::read_symlink(path, error);
        if (error) break;
        path = leads_to.is_absolute() ? leads_to : path.parent_path() / leads_to;
    }
    const fs::path whole = fs::weakly_canonical(path, error);
    return error ? path : whole;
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
    const std::size_t written = std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    if (std::fflush(stdout) == 0 && written == bytes.size() && std::ferror(stdout) == 0) {
        return true;
    }
    if (size_before >= 0) {
#if defined(_WIN32)
        _chsize_s(_fileno(stdout), size_before);
#else
        // Whatever the cut gives, the run has failed and says so.
        const int cut = ftruncate(STDOUT_FILENO, static_cast<off_t>(size_before));
        static_cast<void>(cut);
#endif
    }
    return false;
}

bool start_replacement(const std::string& target, Replacement& replacement) {
    namespace fs = std::filesystem;
#if defined(_WIN32)
    // The name as given: a path made of it would read its UTF-8 in another
    // code page.
    const fs::path path(target);
    replacement.target = target;
#else
    const fs::path path = replaced_path(target);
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
