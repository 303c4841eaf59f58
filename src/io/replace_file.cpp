#include "io/replace_file.hpp"

#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <filesystem>
#include <optional>
#include <string_view>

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

// How long a rename waits for the other runs' handles of the target: a
// run waiting for the lock holds its handle for a moment every 20 ms.
constexpr int kRenameAttempts = 250;
constexpr DWORD kRenamePauseMilliseconds = 20;

bool sync_to_disk(std::FILE* stream) {
    return _commit(descriptor_of(stream)) == 0;
}

// Windows replaces no file that another has open without sharing its
// deletion: the runs that wait for the lock open the patch file now and
// then, so a rename they bar is tried again a while.
bool rename_over(const std::string& from, const std::string& to) {
    for (int attempt = 0; attempt < kRenameAttempts; ++attempt) {
        if (MoveFileExA(from.c_str(), to.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0) {
            return true;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) return false;
        Sleep(kRenamePauseMilliseconds);
    }
    return false;
}

// The rename is written through.
bool sync_directory(const std::string& /*directory*/) {
    return true;
}

unsigned long process_id() {
    return static_cast<unsigned long>(GetCurrentProcessId());
}

bool process_gone(unsigned long id) {
    if (id == 0 || id > ULONG_MAX / 2) return false;
    const HANDLE process =
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(id));
    if (process == nullptr) return GetLastError() == ERROR_INVALID_PARAMETER;
    DWORD code = 0;
    const bool ended = GetExitCodeProcess(process, &code) != 0 && code != STILL_ACTIVE;
    CloseHandle(process);
    return ended;
}

// The name as given: Windows follows no link of a name that a rename
// replaces.
std::optional<Target> target_of(const std::string& target) {
    return Target{path_of(target), target, false, 0666};
}

bool give_mode(std::FILE* /*file*/, const Target& /*target*/) {
    return true;
}

// Windows makes no file without a name.
std::FILE* open_unnamed(const std::string& /*directory*/, unsigned /*mode*/) {
    return nullptr;
}

bool give_name(std::FILE* /*file*/, const std::string& /*name*/) {
    return false;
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

#include <csignal>

namespace zolvane {

namespace {

bool sync_to_disk(std::FILE* stream) {
    return fsync(descriptor_of(stream)) == 0;
}

bool rename_over(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

// The rename on the disk too. A directory that this user cannot read, or a
// file system that syncs no directory, is left to the system's own time; a
// sync that fails is a failure.
bool sync_directory(const std::string& directory) {
    const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd == -1) return true;
    const bool synced = fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
    close(fd);
    return synced;
}

unsigned long process_id() {
    return static_cast<unsigned long>(getpid());
}

// Whether no process has the number `id`: one that cannot be signalled
// (another user's) is there.
bool process_gone(unsigned long id) {
    if (id <= 1 || id > static_cast<unsigned long>(INT_MAX)) return false;
    return kill(static_cast<pid_t>(id), 0) == -1 && errno == ESRCH;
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

#if defined(__linux__) && defined(O_TMPFILE)

// A file in `directory` that no name leads to; nullptr where the system or
// the file system makes none (EOPNOTSUPP, EISDIR of a kernel before it) or
// cannot make it: the named file is tried then, and says why.
std::FILE* open_unnamed(const std::string& directory, unsigned mode) {
    const int fd =
        open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd == -1) return nullptr;
    std::FILE* file = fdopen(fd, "wb");
    if (file == nullptr) close(fd);
    return file;
}

// Gives the unnamed `file` the name `name`, where no file has it: false
// with errno EEXIST if one has. Only a process allowed to find any file
// links a descriptor itself; any other links the name /proc gives it.
bool give_name(std::FILE* file, const std::string& name) {
    const int fd = descriptor_of(file);
    if (linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return true;
    if (errno == EEXIST) return false;
    std::array<char, 32> by_proc{};
    std::snprintf(by_proc.data(), by_proc.size(), "/proc/self/fd/%d", fd);
    return linkat(AT_FDCWD, by_proc.data(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

#else

std::FILE* open_unnamed(const std::string& /*directory*/, unsigned /*mode*/) {
    return nullptr;
}

bool give_name(std::FILE* /*file*/, const std::string& /*name*/) {
    return false;
}

#endif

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

namespace fs = std::filesystem;

// Names tried for the new file before a run gives up: each one taken
// already is another run's, or one left by a run that was killed.
constexpr unsigned kNewFileAttempts = 64;

// The start of the new file's name; the process's number and the attempt
// follow, in hexadecimal.
constexpr std::string_view kNewFilePrefix = ".zolvane-patch.";

// How long a new file of a process that is gone stays untouched before a
// later run removes it: a process of the same number in another process
// namespace, which this one cannot see, may still be writing it.
constexpr auto kStaleAfter = std::chrono::minutes(1);

// The new file's name beside `target`: hidden, short whatever the target's
// name (which may be as long as the file system takes), on the same file
// system so that the rename replaces the target in one step, and its own
// for this process and `attempt`.
std::string new_file_name(const fs::path& target, unsigned attempt) {
    std::array<char, 48> name{};
    std::snprintf(name.data(), name.size(), "%.*s%lx.%x", static_cast<int>(kNewFilePrefix.size()),
                  kNewFilePrefix.data(), process_id(), attempt);
    fs::path path = target;
    path.replace_filename(name.data());
    return system_name(path);
}

// The process number in `name`, a new file's name of this or an earlier
// version (".zolvane-patch." and two or three groups of hexadecimal digits
// apart by dots, the first the process's number); none for any other name.
std::optional<unsigned long> process_of_new_file(std::string_view name) {
    if (!name.starts_with(kNewFilePrefix)) return std::nullopt;
    name.remove_prefix(kNewFilePrefix.size());
    constexpr std::size_t kMostDigits = 16;
    unsigned long process = 0;
    int groups = 0;
    while (true) {
        std::size_t digits = 0;
        unsigned long value = 0;
        while (digits < name.size() && ((name[digits] >= '0' && name[digits] <= '9') ||
                                        (name[digits] >= 'a' && name[digits] <= 'f'))) {
            const char c = name[digits];
            value = value * 16 + static_cast<unsigned long>(c <= '9' ? c - '0' : c - 'a' + 10);
            ++digits;
        }
        if (digits == 0 || digits > kMostDigits) return std::nullopt;
        if (groups == 0) process = value;
        ++groups;
        name.remove_prefix(digits);
        if (name.empty()) break;
        if (name.front() != '.') return std::nullopt;
        name.remove_prefix(1);
    }
    if (groups < 2 || groups > 3) return std::nullopt;
    return process;
}

// Removes from `directory` the new files that runs killed before their
// rename left there: of this kind by name, regular files, of a process
// that is gone, and unchanged for a while. Whatever fails leaves the file.
void remove_stale_new_files(const fs::path& directory) {
    std::error_code error;
    fs::directory_iterator entry(directory.empty() ? fs::path(".") : directory, error);
    for (const fs::directory_iterator end; !error && entry != end; entry.increment(error)) {
        const std::optional<unsigned long> process =
            process_of_new_file(system_name(entry->path().filename()));
        if (!process || *process == process_id()) continue;
        std::error_code look;
        if (!fs::is_regular_file(entry->symlink_status(look)) || look) continue;
        const fs::file_time_type changed = fs::last_write_time(entry->path(), look);
        if (look || fs::file_time_type::clock::now() - changed < kStaleAfter) continue;
        if (!process_gone(*process)) continue;
        fs::remove(entry->path(), look);
    }
}

// Gives the unnamed new file a name of its own beside the target.
bool name_new_file(Replacement& replacement) {
    const fs::path target = path_of(replacement.target);
    for (unsigned attempt = 0; attempt < kNewFileAttempts; ++attempt) {
        const std::string name = new_file_name(target, attempt);
        if (give_name(replacement.file, name)) {
            replacement.name = name;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

}  // namespace

bool start_replacement(const std::string& target, Replacement& replacement) {
    const std::optional<Target> replaced = target_of(target);
    if (!replaced) return false;
    replacement.target = replaced->target;
    const fs::path directory = replaced->path.parent_path();
    replacement.directory = directory.empty() ? std::string(".") : system_name(directory);
    remove_stale_new_files(directory);
    replacement.name.clear();
    replacement.held = hold_ending_signals();
    replacement.file = open_unnamed(replacement.directory, replaced->mode);
    for (unsigned attempt = 0; replacement.file == nullptr; ++attempt) {
        if (attempt == kNewFileAttempts) {
            release_ending_signals(replacement.held);
            return false;
        }
        replacement.name = new_file_name(replaced->path, attempt);
        replacement.file = create_new_file(replacement.name.c_str(), replaced->mode);
        if (replacement.file == nullptr && errno != EEXIST) {
            replacement.name.clear();
            release_ending_signals(replacement.held);
            return false;
        }
    }
    if (!give_mode(replacement.file, *replaced)) {
        abandon_replacement(replacement);
        return false;
    }
    return true;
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
    const bool named = flushed && (!replacement.name.empty() || name_new_file(replacement));
    const bool closed = std::fclose(replacement.file) == 0;
    replacement.file = nullptr;
    // A signal sent meanwhile ends the run here, with the target as it was.
    if (!named || !closed || ending_signal_waits(replacement.held) ||
        !rename_over(replacement.name, replacement.target)) {
        abandon_replacement(replacement);
        return false;
    }
    replacement.name.clear();
    drop_waiting_signals(replacement.held);
    release_ending_signals(replacement.held);
    return sync_directory(replacement.directory);
}

void abandon_replacement(Replacement& replacement) {
    if (replacement.file != nullptr) std::fclose(replacement.file);
    replacement.file = nullptr;
    if (!replacement.name.empty()) std::remove(replacement.name.c_str());
    replacement.name.clear();
    release_ending_signals(replacement.held);
}

}  // namespace zolvane
