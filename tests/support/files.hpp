// Small file helpers for the tests: whole files in and out as byte vectors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace zolvane::test {

using Bytes = std::vector<std::uint8_t>;

Bytes read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const Bytes& bytes);

// The bytes of `count` positions counting from `first`, wrapped to a byte:
// every value appears, 0x0A, 0x0D and 0x1A among them.
Bytes counting_bytes(std::size_t count, unsigned first = 0);

// Bytes [offset, offset + count) of `bytes`.
Bytes slice(const Bytes& bytes, std::size_t offset, std::size_t count);

// `a` followed by `b`.
Bytes operator+(Bytes a, const Bytes& b);

// The lines of `text`, each without its "\n"; a last line without one
// counts too.
std::vector<std::string> lines_of(const std::string& text);

// One patch-file record: length and address little-endian, then the data.
Bytes patch_record(unsigned address, const Bytes& data);

// A path as the platform's programs take it. A Windows build tested under
// Wine is given the build's Unix paths, which Wine finds on drive Z:.
std::string native_path(const std::string& path);

// The directory `name` under the build tree's root of digested files, made
// afresh and empty: a test leaves there the bytes whose SHA-256 digests a
// script of the suite, run after it, checks with CMake's own digest.
std::filesystem::path digested_dir(const std::string& name);

// A uniquely named empty directory under the build tree's own scratch root
// (so that the suites of two build trees run at once never meet), removed
// with everything in it when the object goes.
struct ScratchDir {
    ScratchDir();
    // A directory of a fixed name, emptied first: a death test's child that
    // runs the test again from its start (as on Windows) finds the same one.
    explicit ScratchDir(const std::string& name);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    std::filesystem::path path;
};

// A binary stream for writing and reading back, on a file of its own in a
// scratch directory. (std::tmpfile makes its files in the drive's root on
// Windows, where the names that parallel tests pick can collide.)
struct ScratchStream {
    ScratchStream();
    ~ScratchStream();
    ScratchStream(const ScratchStream&) = delete;
    ScratchStream& operator=(const ScratchStream&) = delete;
    ScratchDir dir;
    std::FILE* file;
};

// Everything in `stream`, from its start.
Bytes read_back(std::FILE* stream);

// The bytes that `write` puts into a fresh stream.
template <typename Write>
Bytes written_by(Write write) {
    const ScratchStream stream;
    write(stream.file);
    return read_back(stream.file);
}

// What `read` returns from a stream that holds `content`, read from its start.
template <typename Read>
auto read_from(const Bytes& content, Read read) {
    const ScratchStream stream;
    std::fwrite(content.data(), 1, content.size(), stream.file);
    std::rewind(stream.file);
    return read(stream.file);
}

}  // namespace zolvane::test
