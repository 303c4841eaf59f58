// Small file helpers for the tests: whole files in and out as byte vectors.
#pragma once

#include <cstddef>
#include <cstdint>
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

// One patch-file record: length and address little-endian, then the data.
Bytes patch_record(unsigned address, const Bytes& data);

// A uniquely named empty directory under the system's temporary directory,
// removed with everything in it when the object goes.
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

}  // namespace zolvane::test
