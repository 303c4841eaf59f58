#include "io/files.hpp"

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

#include "io/input_file.hpp"
#include "io/messages.hpp"

namespace zolvane {

namespace {

// The tool reads what comes, a FIFO's bytes too, as its user hands them.
constexpr Takes kToolTakes = Takes::anything_readable;

#if defined(_WIN32)

// The descriptor of `name` opened for writing, created if missing, never
// cut; -1 if it cannot be opened. The handle may read the attributes too:
// the identity is read from it. Shared as the C library shares its files.
int open_uncut(const char* name) {
    const HANDLE handle =
        CreateFileA(name, GENERIC_WRITE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return -1;
    const int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (fd == -1) CloseHandle(handle);
    return fd;
}

bool cut(int fd) {
    return _chsize_s(fd, 0) == 0;
}

void close_descriptor(int fd) {
    _close(fd);
}

std::FILE* stream_of(int fd) {
    return _fdopen(fd, "wb");
}

#else

int open_uncut(const char* name) {
    constexpr mode_t kNewFileMode = 0666;  // as fopen() creates files, less the umask
    return open(name, O_WRONLY | O_CREAT, kNewFileMode);
}

bool cut(int fd) {
    return ftruncate(fd, 0) == 0;
}

void close_descriptor(int fd) {
    close(fd);
}

std::FILE* stream_of(int fd) {
    return fdopen(fd, "wb");  // "w" of fdopen() cuts nothing
}

#endif

// Takes the identity of `in`, just opened for `role`, and checks it against
// `others` and the standard streams.
void admit_input(RunFiles& files, Role role, const InputFile& input, std::span<const Role> others) {
    const Clash clash = clash_of(files, input.file.id, others);
    if (clash.with != ClashWith::nothing) {
        std::fclose(input.stream);
        fail_clash(role, clash);
    }
    files.ids[index_of(role)] = input.file.id;
}

}  // namespace

std::FILE* open_input(RunFiles& files, Role role, std::span<const Role> written) {
    const InputFile input = open_for_reading(name_of(role), kToolTakes);
    if (input.outcome != InputOutcome::opened) fail_open_for_reading(name_of(role));
    admit_input(files, role, input, written);
    return input.stream;
}

std::FILE* open_input_early(RunFiles& files, Role role) {
    const InputFile input = open_for_reading(name_of(role), kToolTakes);
    if (input.outcome == InputOutcome::opened) admit_input(files, role, input, {});
    return input.stream;
}

std::FILE* open_output(RunFiles& files, Role role, std::span<const Role> kept) {
    const char* name = name_of(role);
    const int fd = open_uncut(name);
    if (fd == -1) fail_open_for_writing(name);
    OpenFile file;
    if (!inspect_descriptor(fd, file)) {
        close_descriptor(fd);
        fail_open_for_writing(name);
    }
    const Clash clash = clash_of(files, file.id, kept);
    if (clash.with != ClashWith::nothing) {
        close_descriptor(fd);
        fail_clash(role, clash);
    }
    // Only a file with bytes in it is cut: a new one has none, and a device
    // or a FIFO cannot be cut, as opening it with "wb" leaves it as it is.
    if (file.holds_bytes && !cut(fd)) {
        close_descriptor(fd);
        fail_open_for_writing(name);
    }
    std::FILE* out = stream_of(fd);
    if (out == nullptr) {
        close_descriptor(fd);
        fail_open_for_writing(name);
    }
    files.ids[index_of(role)] = file.id;
    // The writers hand over whole parts from the working storage: each goes
    // straight to the file, not first copied into a stream buffer.
    std::setvbuf(out, nullptr, _IONBF, 0);
    return out;
}

void write_block(std::FILE* out, std::span<const std::uint8_t> bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), out);
}

void close_input(std::FILE* in) {
    std::fclose(in);
}

void close_output(std::FILE* out, const char* name) {
    // A failed write sets the error flag for good; the close flushes what is
    // still buffered and can fail on its own (a network file system reports
    // the errors of its write-back here).
    const bool write_failed = std::ferror(out) != 0;
    const bool close_failed = std::fclose(out) != 0;
    if (write_failed || close_failed) fail_write(name);
}

}  // namespace zolvane
