#include "patch/output_streams.hpp"

#include <array>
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
        static_cast<void>(ftruncate(STDOUT_FILENO, static_cast<off_t>(size_before)));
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
    // A link is followed: the file it leads to is the one replaced, and
    // the link stays.
    std::error_code error;
    fs::path path = fs::canonical(fs::path(target), error);
    if (error) path = fs::path(target);
    const fs::file_status existing = fs::status(path, error);
    const bool exists = !error && fs::exists(existing);
    replacement.target = path.string();
#endif
    // Hidden beside the target, named after it, so that it is on the same
    // file system and the rename replaces the target in one step.
    std::string hidden = ".";
    hidden += path.filename().string();
    hidden += ".zolvane-patch.new";
    std::filesystem::path name = path;
    name.replace_filename(hidden);
    replacement.name = name.string();
    // One left by a run killed before its rename is removed (a link there
    // too, never what it leads to), and the new file made afresh.
    std::remove(replacement.name.c_str());
#if defined(_WIN32)
    replacement.file = std::fopen(replacement.name.c_str(), "wb");
#else
    const auto mode = exists ? static_cast<mode_t>(existing.permissions() & fs::perms::all)
                             : static_cast<mode_t>(0666);
    const int fd = open(replacement.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd == -1) return false;
    // The target's own permissions, whatever the umask takes away.
    if ((exists && fchmod(fd, mode) != 0) || (replacement.file = fdopen(fd, "wb")) == nullptr) {
        close(fd);
        std::remove(replacement.name.c_str());
        return false;
    }
#endif
    return replacement.file != nullptr;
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
