// Which file an open file is, and whether two of them are the same file,
// whatever names or links led to them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace zolvane {

enum class FileIdKind : std::uint8_t {
    // The same file as no other: not opened in this run, or a character
    // device (/dev/null, a terminal), which holds nothing that a write could
    // destroy.
    none,
    file,          // a file of a file system: `device` and `number` name it
    block_device,  // a disk: `number` is the disk, whichever device node led to it
};

// The identity of an open file, as the system gives it for the descriptor.
struct FileId {
    FileIdKind kind = FileIdKind::none;
    std::uint64_t device = 0;
    std::uint64_t number = 0;
};

// Whether `a` and `b` are the same file: of one kind other than none, the
// same device and the same number. A number alone is no identity: two file
// systems give the same numbers to files of their own.
constexpr bool same_file(const FileId& a, const FileId& b) {
    return a.kind != FileIdKind::none && a.kind == b.kind && a.device == b.device &&
           a.number == b.number;
}

// The rule over a run's files, which the tool keeps and the verifier tells
// of: a run takes its files in one order, its inputs and then its outputs,
// each output written and closed before the next is opened, and writes an
// output onto none of the files it took before it, which it still reads or
// has written (nor reads an input that it opens after writing outputs from
// one of those). Of `before`, those files in that order (none for a file not
// opened), the place of the first that `file` is; none if it is none of them.
std::optional<std::size_t> written_onto(const FileId& file, std::span<const FileId> before);

// What the system tells of an open file.
struct FileFacts {
    FileId id;
    // A file of a file system that holds bytes: opening it to write a new
    // file means cutting it to nothing first.
    bool holds_bytes = false;
    // The names (hard links) that lead to it: a file renamed over one of
    // them leaves the others with the file as it was.
    std::uint64_t links = 1;
};

#if !defined(_WIN32)
// The identity given by a POSIX stat of a file: its mode, st_dev, st_ino and
// st_rdev (the device a device node stands for).
FileId file_id_of(std::uint32_t mode, std::uint64_t device, std::uint64_t number,
                  std::uint64_t represented_device);
#endif

// What the system tells of open descriptor `fd`; false if it tells nothing
// (a closed descriptor, a failing file system).
bool inspect_descriptor(int fd, FileFacts& file);

// The identity of standard stream `fd`, into `id`: none for a terminal, a
// device, a pipe or a stream that is not open. False for a file whose
// identity the system will not tell (Wine hands a POSIX shell's redirection
// to a Windows program as a bare handle that it cannot name): it may be any
// file, one of the run's own among them.
bool inspect_stream(int fd, FileId& id);

// The identity of the file that `name` leads to now; none if it leads
// nowhere or cannot be looked up. A reason to refuse at most, never one to
// write: that is decided on the open file.
FileId identity_of_name(const char* name);

}  // namespace zolvane
