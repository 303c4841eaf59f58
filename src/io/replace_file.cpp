#include "io/replace_file.hpp"

#include <array>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>

#include "io/file_name.hpp"
#include "io/input_file.hpp"

namespace zolvane {

namespace {

// What is replaced, and the permissions of the new file.
struct Target {
    std::filesystem::path path;  // the file replaced or made, links followed
    std::string target;          // its name, for the rename
    bool exists = false;
    unsigned mode = 0666;
};

}  // namespace

}  // namespace zolvane

#if defined(_WIN32)

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace zolvane {

namespace {

bool sync_to_disk(std::FILE* stream) {
    return _commit(descriptor_of(stream)) == 0;
}

bool rename_over(const std::string& from, const std::string& to) {
    return MoveFileExA(from.c_str(), to.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

unsigned long process_id() {
    return static_cast<unsigned long>(GetCurrentProcessId());
}

// The name as given: Windows follows no link of a name that a rename
// replaces.
std::optional<Target> target_of(const std::string& target) {
    return Target{path_of(target), target, false, 0666};
}

bool give_mode(std::FILE* /*file*/, const Target& /*target*/) {
    return true;
}

int errno_of(DWORD error) {
    switch (error) {
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            return EACCES;
        default:
            return EIO;
    }
}

}  // namespace

std::FILE* create_new_file(const char* name, unsigned /*mode*/) {
    const HANDLE handle =
        CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = errno_of(GetLastError());
        return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (fd == -1) {
        CloseHandle(handle);
        DeleteFileA(name);
        return nullptr;
    }
    std::FILE* file = _fdopen(fd, "wb");
    if (file == nullptr) {
        _close(fd);
        DeleteFileA(name);
    }
    return file;
}

}  // namespace zolvane

#else

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zolvane {

namespace {

bool sync_to_disk(std::FILE* stream) {
    return fsync(descriptor_of(stream)) == 0;
}

bool rename_over(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

unsigned long process_id() {
    return static_cast<unsigned long>(getpid());
}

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

std::optional<Target> target_of(const std::string& target) {
    namespace fs = std::filesystem;
    const std::optional<fs::path> followed = replaced_path(target);
    if (!followed) return std::nullopt;
    std::error_code error;
    const fs::file_status existing = fs::status(*followed, error);
    const bool exists = !error && fs::exists(existing);
    return Target{*followed, system_name(*followed), exists,
                  exists ? static_cast<unsigned>(existing.permissions() & fs::perms::all) : 0666U};
}

// The target's own permissions, whatever the umask takes away.
bool give_mode(std::FILE* file, const Target& target) {
    return !target.exists || fchmod(descriptor_of(file), static_cast<mode_t>(target.mode)) == 0;
}

}  // namespace

std::FILE* create_new_file(const char* name, unsigned mode) {
    // Made here and now, or not at all: whatever stands at the name, a
    // link among them, is another's and stays as it is.
    const int fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd == -1) return nullptr;
    std::FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        close(fd);
        std::remove(name);
    }
    return file;
}

}  // namespace zolvane

#endif

namespace zolvane {

namespace {

// Names tried for the new file before a run gives up: each one taken
// already is another run's, or one left by a run that was killed.
constexpr unsigned kNewFileAttempts = 64;

// The new file's name beside `target`: hidden, short whatever the target's
// name (which may be as long as the file system takes), on the same file
// system so that the rename replaces the target in one step, and its own
// for this run and `attempt`.
std::string new_file_name(const std::filesystem::path& target, unsigned attempt) {
    const auto clock =
        static_cast<unsigned long>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::array<char, 48> name{};
    std::snprintf(name.data(), name.size(), ".zolvane-patch.%lx.%lx.%x", process_id(),
                  clock & 0xFFFFFFUL, attempt);
    std::filesystem::path path = target;
    path.replace_filename(name.data());
    return system_name(path);
}

}  // namespace

bool start_replacement(const std::string& target, Replacement& replacement) {
    const std::optional<Target> replaced = target_of(target);
    if (!replaced) return false;
    replacement.target = replaced->target;
    for (unsigned attempt = 0; attempt < kNewFileAttempts; ++attempt) {
        replacement.name = new_file_name(replaced->path, attempt);
        replacement.file = create_new_file(replacement.name.c_str(), replaced->mode);
        if (replacement.file == nullptr) {
            if (errno == EEXIST) continue;
            return false;
        }
        if (!give_mode(replacement.file, *replaced)) {
            abandon_replacement(replacement);
            return false;
        }
        return true;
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
