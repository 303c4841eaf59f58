#include "io/input_file.hpp"

#include <cerrno>
#include <cstring>

// Each half gives the calls of the one open below: open_descriptor(),
// inspect(), the stream of a descriptor, and a close.

#if defined(_WIN32)

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

namespace zolvane {

namespace {

// Windows never waits on an open for reading. A directory does not open
// so there: the C library says EACCES.
int open_descriptor(const char* name, InputTypes /*takes*/) {
    return _open(name, _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

FileType type_of(unsigned mode) {
    switch (mode & _S_IFMT) {
        case _S_IFREG:
            return FileType::regular;
        case _S_IFDIR:
            return FileType::directory;
        case _S_IFCHR:
            return FileType::device;
        case _S_IFIFO:
            return FileType::fifo;
        default:
            return FileType::other;
    }
}

// The descriptor's type and size, and its identity, which the system may
// not tell.
bool inspect(int fd, OpenedForReading& input) {
    struct _stat64 status {};
    if (_fstat64(fd, &status) != 0) return false;
    input.type = type_of(static_cast<unsigned>(status.st_mode));
    input.size = input.type == FileType::regular && status.st_size > 0
                     ? static_cast<std::uint64_t>(status.st_size)
                     : 0;
    if (inspect_descriptor(fd, input.file)) return true;
    errno = EIO;
    return false;
}

std::FILE* read_stream_of(int fd, InputTypes /*takes*/) {
    return _fdopen(fd, "rb");
}

void close_descriptor(int fd) {
    _close(fd);
}

}  // namespace

int descriptor_of(std::FILE* stream) {
    return _fileno(stream);
}

bool read_at(std::FILE* in, std::uint64_t offset, std::span<std::uint8_t> into) {
    return _fseeki64(in, static_cast<long long>(offset), SEEK_SET) == 0 &&
           std::fread(into.data(), 1, into.size(), in) == into.size();
}

// Windows tells no holes: the bytes are read as they come.
std::uint64_t next_data(std::FILE* /*in*/, std::uint64_t offset, std::uint64_t /*size*/) {
    return offset;
}

}  // namespace zolvane

#else

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zolvane {

namespace {

// Regular files only: without waiting, as opening a FIFO waits for a
// writer and a device may wait for its medium. Nor does a terminal become
// the process's own.
int open_descriptor(const char* name, InputTypes takes) {
    const int waiting = takes == InputTypes::regular_files ? O_NONBLOCK : 0;
    return open(name, O_RDONLY | O_NOCTTY | O_CLOEXEC | waiting);
}

FileType type_of(mode_t mode) {
    if (S_ISREG(mode)) return FileType::regular;
    if (S_ISDIR(mode)) return FileType::directory;
    if (S_ISFIFO(mode)) return FileType::fifo;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return FileType::device;
    return FileType::other;
}

bool inspect(int fd, OpenedForReading& input) {
    struct stat status {};
    if (fstat(fd, &status) != 0) return false;
    input.type = type_of(status.st_mode);
    input.size = input.type == FileType::regular && status.st_size > 0
                     ? static_cast<std::uint64_t>(status.st_size)
                     : 0;
    input.file = {file_id_of(static_cast<std::uint32_t>(status.st_mode),
                             static_cast<std::uint64_t>(status.st_dev),
                             static_cast<std::uint64_t>(status.st_ino),
                             static_cast<std::uint64_t>(status.st_rdev)),
                  input.size > 0, static_cast<std::uint64_t>(status.st_nlink)};
    return true;
}

// A regular file, once seen to be one, is read as any reader reads it.
std::FILE* read_stream_of(int fd, InputTypes takes) {
    if (takes == InputTypes::regular_files) {
        const int flags = fcntl(fd, F_GETFL);
        if (flags == -1 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) return nullptr;
    }
    return fdopen(fd, "rb");
}

void close_descriptor(int fd) {
    close(fd);
}

}  // namespace

int descriptor_of(std::FILE* stream) {
    return fileno(stream);
}

bool read_at(std::FILE* in, std::uint64_t offset, std::span<std::uint8_t> into) {
    return fseeko(in, static_cast<off_t>(offset), SEEK_SET) == 0 &&
           std::fread(into.data(), 1, into.size(), in) == into.size();
}

std::uint64_t next_data(std::FILE* in, std::uint64_t offset, std::uint64_t size) {
    if (offset >= size) return offset;
    std::uint64_t next = offset;
#if defined(SEEK_DATA)
    const off_t data = lseek(fileno(in), static_cast<off_t>(offset), SEEK_DATA);
    if (data != -1 && static_cast<std::uint64_t>(data) > offset) {
        next = static_cast<std::uint64_t>(data);
    } else if (data == -1 && errno == ENXIO) {
        next = size;
    }
#else
    static_cast<void>(in);
#endif
    return next < size ? next : size;
}

}  // namespace zolvane

#endif

namespace zolvane {

OpenedForReading open_for_reading(const char* name, InputTypes takes) {
    OpenedForReading input;
    const int fd = open_descriptor(name, takes);
    if (fd == -1) {
        input.reason = errno;
        return input;
    }
    if (!inspect(fd, input)) {
        input.reason = errno;
        input.untold = true;
        close_descriptor(fd);
        return input;
    }
    if (takes == InputTypes::regular_files && input.type != FileType::regular) {
        close_descriptor(fd);
        input.outcome = InputOutcome::wrong_type;
        return input;
    }
    input.stream = read_stream_of(fd, takes);
    if (input.stream == nullptr) {
        input.reason = errno;
        close_descriptor(fd);
        return input;
    }
    input.outcome = InputOutcome::opened;
    return input;
}

std::string reason_words(int reason) {
    return std::strerror(reason);
}

}  // namespace zolvane
