#include "io/same_file.hpp"

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace zolvane {

std::optional<std::size_t> written_onto(const FileId& file, std::span<const FileId> before) {
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (same_file(file, before[i])) return i;
    }
    return std::nullopt;
}

#if defined(_WIN32)

namespace {

// The volume serial number and the file index: the same pair, the same file.
// A character device (NUL, the console) is no file; a handle the system
// tells nothing of fails.
bool inspect_handle(HANDLE handle, FileFacts& file) {
    file = FileFacts{};
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return false;
    if (GetFileType(handle) == FILE_TYPE_CHAR) return true;
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileInformationByHandle(handle, &info) == 0) return false;
    file.id = {FileIdKind::file, info.dwVolumeSerialNumber,
               (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
    file.holds_bytes = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
                       (info.nFileSizeHigh != 0 || info.nFileSizeLow != 0);
    file.links = info.nNumberOfLinks;
    return true;
}

}  // namespace

bool inspect_descriptor(int fd, FileFacts& file) {
    return inspect_handle(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), file);
}

bool inspect_stream(int fd, FileId& id) {
    id = {};
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    FileFacts file;
    if (inspect_handle(handle, file)) {
        id = file.id;
        return true;
    }
    // A pipe, or a stream that is not open, is no file to write onto.
    if (GetFileType(handle) != FILE_TYPE_DISK) return true;
    // A file the handle does not identify may still be reached by a handle
    // of its own.
    const HANDLE again = ReOpenFile(handle, FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0);
    if (again == INVALID_HANDLE_VALUE) return false;
    const bool told = inspect_handle(again, file);
    CloseHandle(again);
    id = file.id;
    return told;
}

FileId identity_of_name(const char* name) {
    // Opened for its attributes alone, sharing everything, so that the look
    // disturbs no one who has the file open.
    const HANDLE handle = CreateFileA(name, FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return {};
    FileFacts file;
    const bool told = inspect_handle(handle, file);
    CloseHandle(handle);
    return told ? file.id : FileId{};
}

#else

// stat() rather than the standard library's filesystem: the tool then needs
// no C++ runtime library loaded at start, which would cost more than the
// whole run.
FileId file_id_of(std::uint32_t mode, std::uint64_t device, std::uint64_t number,
                  std::uint64_t represented_device) {
    if (S_ISCHR(mode)) return {};
    if (S_ISBLK(mode)) return {FileIdKind::block_device, 0, represented_device};
    return {FileIdKind::file, device, number};
}

namespace {

FileFacts open_file_of(const struct stat& found) {
    return {
        file_id_of(
            static_cast<std::uint32_t>(found.st_mode), static_cast<std::uint64_t>(found.st_dev),
            static_cast<std::uint64_t>(found.st_ino), static_cast<std::uint64_t>(found.st_rdev)),
        S_ISREG(found.st_mode) && found.st_size > 0, static_cast<std::uint64_t>(found.st_nlink)};
}

}  // namespace

bool inspect_descriptor(int fd, FileFacts& file) {
    struct stat found {};
    if (fstat(fd, &found) != 0) return false;
    file = open_file_of(found);
    return true;
}

// The standard descriptors are open (guard_process()): a failing fstat()
// tells nothing of what the file is.
bool inspect_stream(int fd, FileId& id) {
    FileFacts file;
    const bool told = inspect_descriptor(fd, file);
    id = file.id;
    return told;
}

FileId identity_of_name(const char* name) {
    struct stat found {};
    if (stat(name, &found) != 0) return {};
    return open_file_of(found).id;
}

#endif

}  // namespace zolvane
