#include "checks/held_file.hpp"

#include <cerrno>
#include <string>
#include <system_error>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "checks/path_name.hpp"
#include "words/json_writer.hpp"

namespace zolvane {

namespace {

constexpr const char* kCannotOpen = "cannot open it for reading";

enum class Kind { regular, directory, other };

struct Found {
    Kind kind;
    std::uint64_t size;
};

#if defined(_WIN32)

// A directory cannot be opened so on Windows; the failure is told by name.
int open_descriptor(const std::filesystem::path& path) {
    return _wopen(path.c_str(), _O_RDONLY | _O_BINARY);
}

bool inspect(int fd, Found& found) {
    struct _stat64 status {};
    if (_fstat64(fd, &status) != 0) return false;
    const auto type = status.st_mode & _S_IFMT;
    found.kind = type == _S_IFREG   ? Kind::regular
                 : type == _S_IFDIR ? Kind::directory
                                    : Kind::other;
    found.size = status.st_size > 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
    return true;
}

bool wait_from_now_on(int /*fd*/) {
    return true;
}

bool seek(std::FILE* in, std::uint64_t offset) {
    return _fseeki64(in, static_cast<long long>(offset), SEEK_SET) == 0;
}

std::uint64_t next_data_of(int /*fd*/, std::uint64_t offset, std::uint64_t /*size*/) {
    return offset;
}

void close_descriptor(int fd) {
    _close(fd);
}

std::FILE* stream_of(int fd) {
    return _fdopen(fd, "rb");
}

#else

// Without waiting: opening a FIFO waits for a writer, a device may wait for
// its medium. Nor does a terminal become the verifier's own.
int open_descriptor(const std::filesystem::path& path) {
    return open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

bool inspect(int fd, Found& found) {
    struct stat status {};
    if (fstat(fd, &status) != 0) return false;
    found.kind = S_ISREG(status.st_mode)   ? Kind::regular
                 : S_ISDIR(status.st_mode) ? Kind::directory
                                           : Kind::other;
    found.size = status.st_size > 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
    return true;
}

// A regular file, once seen to be one, is read as any other reader reads it.
bool wait_from_now_on(int fd) {
    const int flags = fcntl(fd, F_GETFL);
    return flags != -1 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != -1;
}

void close_descriptor(int fd) {
    close(fd);
}

bool seek(std::FILE* in, std::uint64_t offset) {
    return fseeko(in, static_cast<off_t>(offset), SEEK_SET) == 0;
}

std::uint64_t next_data_of(int fd, std::uint64_t offset, std::uint64_t size) {
#if defined(SEEK_DATA)
    const off_t data = lseek(fd, static_cast<off_t>(offset), SEEK_DATA);
    if (data != -1)
        return static_cast<std::uint64_t>(data) > offset ? static_cast<std::uint64_t>(data)
                                                         : offset;
    if (errno == ENXIO) return size;
#else
    static_cast<void>(fd);
    static_cast<void>(size);
#endif
    return offset;
}

std::FILE* stream_of(int fd) {
    return fdopen(fd, "rb");
}

#endif

bool watching = false;
WatchedStreams streams;

// The file's path as the user would name it, in UTF-8.
std::string path_words(const std::filesystem::path& dir, const char* name) {
    if (dir == ".") return name;
    const std::u8string path = (dir / path_of(name)).u8string();
    return {path.begin(), path.end()};
}

const char* problem_of_kind(Kind kind) {
    // A device or a pipe may never end, or never give a byte.
    return kind == Kind::directory ? "a directory, not a file" : "not a regular file";
}

// Why `path` did not open: told by its name, for the words alone. Absent
// leaves the problem empty.
void tell_why_not_opened(const std::filesystem::path& path, FileReport& report) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found) {
        std::error_code link_error;
        // A name that leads nowhere is still a name that an emulator, or the
        // tool, would meet: the tool writes through it.
        if (fs::symlink_status(path, link_error).type() == fs::file_type::symlink) {
            report.state = FileState::unreadable;
            report.problem = "a link to nothing";
        }
        return;
    }
    report.state = FileState::unreadable;
    if (error) {
        report.problem = "cannot look it up";
    } else if (status.type() == fs::file_type::directory) {
        report.problem = problem_of_kind(Kind::directory);
    } else if (status.type() != fs::file_type::regular) {
        report.problem = problem_of_kind(Kind::other);
    } else {
        report.problem = kCannotOpen;
    }
}

}  // namespace

OpenedFile open_checked(const std::filesystem::path& dir, const char* name) {
    OpenedFile file;
    file.report.name = name;
    const std::filesystem::path path = dir / path_of(name);
    const int fd = open_descriptor(path);
    if (fd == -1) {
        // A file that this reader may not open may still take a writer's
        // bytes: as its name leads.
        if (watching) {
            note_run_file(streams, identity_of_name(path.string().c_str()),
                          shown_name(path_words(dir, name)));
        }
        tell_why_not_opened(path, file.report);
        return file;
    }
    file.report.state = FileState::unreadable;
    Found found{};
    OpenFile identity;
    if (!inspect(fd, found) || !inspect_descriptor(fd, identity)) {
        close_descriptor(fd);
        file.report.problem = kCannotOpen;
        return file;
    }
    if (watching) note_run_file(streams, identity.id, shown_name(path_words(dir, name)));
    if (found.kind != Kind::regular) {
        close_descriptor(fd);
        file.report.problem = problem_of_kind(found.kind);
        return file;
    }
    std::FILE* stream = wait_from_now_on(fd) ? stream_of(fd) : nullptr;
    if (stream == nullptr) {
        close_descriptor(fd);
        file.report.problem = kCannotOpen;
        return file;
    }
    // Unbuffered: the readers ask for whole blocks, which go straight into
    // their storage.
    std::setvbuf(stream, nullptr, _IONBF, 0);
    file.report.state = FileState::held;
    file.report.size = found.size;
    file.stream = stream;
    file.id = identity.id;
    return file;
}

void close_checked(OpenedFile& file) {
    if (file.stream != nullptr) std::fclose(file.stream);
    file.stream = nullptr;
}

HeldFile hold_opened(OpenedFile& file, std::span<std::uint8_t> room) {
    HeldFile held{file.report, {}};
    if (file.stream == nullptr) return held;
    const bool whole = file.report.size <= room.size();
    const auto into = room.first(static_cast<std::size_t>(whole ? file.report.size : room.size()));
    const std::size_t got = std::fread(into.data(), 1, into.size(), file.stream);
    std::uint8_t past = 0;
    // One byte past all of it: a file that has more than its size said.
    const bool longer = whole && got == into.size() && std::fread(&past, 1, 1, file.stream) == 1;
    if (std::ferror(file.stream) != 0) {
        held.report.state = FileState::unreadable;
        held.report.problem = "cannot read it";
    } else if (got != into.size()) {
        held.report.state = FileState::unreadable;
        held.report.problem = "it became shorter while it was read";
    } else if (longer) {
        held.report.state = FileState::unreadable;
        held.report.problem = "it became longer while it was read";
    } else {
        held.bytes = into;
    }
    return held;
}

bool read_at(std::FILE* in, std::uint64_t offset, std::span<std::uint8_t> into) {
    return seek(in, offset) && std::fread(into.data(), 1, into.size(), in) == into.size();
}

std::uint64_t next_data(std::FILE* in, std::uint64_t offset, std::uint64_t size) {
    if (offset >= size) return offset;
#if defined(_WIN32)
    const std::uint64_t next = next_data_of(_fileno(in), offset, size);
#else
    const std::uint64_t next = next_data_of(fileno(in), offset, size);
#endif
    return next < size ? next : size;
}

void watch_standard_streams_while_checking() {
    streams = watch_standard_streams();
    watching = true;
}

const WatchedStreams& watched_streams() {
    return streams;
}

HeldFile hold_file(const std::filesystem::path& dir, const char* name,
                   std::span<std::uint8_t> room) {
    OpenedFile file = open_checked(dir, name);
    HeldFile held = hold_opened(file, room);
    close_checked(file);
    return held;
}

}  // namespace zolvane
