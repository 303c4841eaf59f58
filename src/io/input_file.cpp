#include "io/input_file.hpp"

#include <cerrno>
#include <cstring>

#if defined(_WIN32)

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

namespace zolvane {

namespace {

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
bool inspect(int fd, InputFile& input) {
    struct _stat64 status {};
    if (_fstat64(fd, &status) != 0) return false;
    input.type = type_of(static_cast<unsigned>(status.st_mode));
    input.size = input.type == FileType::regular && status.st_size > 0
                     ? static_cast<std::uint64_t>(status.st_size)
                     : 0;
    return inspect_descriptor(fd, input.file);
}

}  // namespace

// A directory does not open so on Windows: the C library says EACCES.
InputFile open_for_reading(const char* name, Takes takes) {
    InputFile input;
    const int fd = _open(name, _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd == -1) {
        input.reason = errno;
        return input;
    }
    if (!inspect(fd, input)) {
        input.reason = errno != 0 ? errno : EIO;
        _close(fd);
        return input;
    }
    if (takes == Takes::regular_files && input.type != FileType::regular) {
        _close(fd);
        input.outcome = InputOutcome::not_taken;
        return input;
    }
    input.stream = _fdopen(fd, "rb");
    if (input.stream == nullptr) {
        input.reason = errno;
        _close(fd);
        return input;
    }
    input.outcome = InputOutcome::opened;
    return input;
}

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

FileType type_of(mode_t mode) {
    if (S_ISREG(mode)) return FileType::regular;
    if (S_ISDIR(mode)) return FileType::directory;
    if (S_ISFIFO(mode)) return FileType::fifo;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return FileType::device;
    return FileType::other;
}

bool inspect(int fd, InputFile& input) {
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
                  input.size > 0};
    return true;
}

// A regular file, once seen to be one, is read as any reader reads it.
bool wait_from_now_on(int fd) {
    const int flags = fcntl(fd, F_GETFL);
    return flags != -1 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != -1;
}

}  // namespace

InputFile open_for_reading(const char* name, Takes takes) {
    InputFile input;
    // Regular files only: without waiting, as opening a FIFO waits for a
    // writer and a device may wait for its medium. Nor does a terminal
    // become the process's own.
    const bool regular_only = takes == Takes::regular_files;
    const int fd = open(name, O_RDONLY | O_NOCTTY | O_CLOEXEC | (regular_only ? O_NONBLOCK : 0));
    if (fd == -1) {
        input.reason = errno;
        return input;
    }
    if (!inspect(fd, input)) {
        input.reason = errno;
        close(fd);
        return input;
    }
    if (regular_only && input.type != FileType::regular) {
        close(fd);
        input.outcome = InputOutcome::not_taken;
        return input;
    }
    input.stream = !regular_only || wait_from_now_on(fd) ? fdopen(fd, "rb") : nullptr;
    if (input.stream == nullptr) {
        input.reason = errno;
        close(fd);
        return input;
    }
    input.outcome = InputOutcome::opened;
    return input;
}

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

std::string reason_words(int reason) {
    return std::strerror(reason);
}

}  // namespace zolvane
