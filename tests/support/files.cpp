/*
 * Moves whole files between disk and byte vectors, cuts and joins such vectors, and makes the
 * directories and streams that tests work in. Root directories pass through native_path first, so
 * paths built on them suit the platform. A scratch stream owns a scratch directory and keeps its
 * file there, so that the file goes when the directory does.
 */
#include "support/files.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace zolvane::test {

Bytes read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // A failed open puts the stream in a failed state that write leaves as it is, so this check
    // reports that too.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::filesystem::path digested_dir(const std::string& name) {
    std::filesystem::path dir = native_path(ZOLVANE_DIGESTED_ROOT "/" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

Bytes counting_bytes(std::size_t count, unsigned first) {
    Bytes bytes(count);
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(first + i);
    return bytes;
}

Bytes slice(const Bytes& bytes, std::size_t offset, std::size_t count) {
    if (offset + count > bytes.size()) throw std::out_of_range("slice beyond the end");
    const auto begin = bytes.begin() + static_cast<std::ptrdiff_t>(offset);
    return Bytes(begin, begin + static_cast<std::ptrdiff_t>(count));
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes patch_record(unsigned address, const Bytes& data) {
    const std::size_t length = data.size();
    // Low byte first: 258 bytes of data (0x0102) start the record with 02 01, and address 0x1234
    // follows as 34 12.
    return Bytes{static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
                 static_cast<std::uint8_t>(address), static_cast<std::uint8_t>(address >> 8)} +
           data;
}

std::string native_path(const std::string& path) {
#if defined(_WIN32)
    // Only a path from the root changes: "/a/b" becomes "Z:\a\b", while a relative one is returned
    // as given.
    if (!path.empty() && path[0] == '/') {
        std::string windows = "Z:" + path;
        std::replace(windows.begin(), windows.end(), '/', '\\');
        return windows;
    }
#endif
    return path;
}

namespace {

std::filesystem::path scratch_root() {
    std::filesystem::path root = native_path(ZOLVANE_SCRATCH_ROOT);
    std::filesystem::create_directories(root);
    return root;
}

}  // namespace

ScratchDir::ScratchDir() {
    std::random_device seed;
    std::mt19937_64 random(seed());
    const auto base = scratch_root();
    for (;;) {
        path = base / ("zolvane-test-" + std::to_string(random()));
        // False means that the name is already taken, so another number is drawn; other failures
        // throw.
        if (std::filesystem::create_directory(path)) return;
    }
}

ScratchDir::ScratchDir(const std::string& name) : path(scratch_root() / ("zolvane-test-" + name)) {
    std::filesystem::remove_all(path);
    std::filesystem::create_directory(path);
}

ScratchDir::~ScratchDir() {
    // A destructor must not throw, so a failed removal goes into this code and is dropped.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

ScratchStream::ScratchStream()
    : file(std::fopen((dir.path / "stream.bin").string().c_str(), "w+b")) {
    if (file == nullptr)
        throw std::runtime_error("cannot create " + dir.path.string() + "/stream.bin");
}

ScratchStream::~ScratchStream() {
    // Closed before the member dir is destroyed and removes the directory: Windows normally
    // refuses to delete an open file.
    std::fclose(file);
}

Bytes read_back(std::FILE* stream) {
    // C asks for a flush or a reposition between writing to an update stream and reading from it.
    std::fflush(stream);
    std::rewind(stream);
    Bytes bytes;
    std::uint8_t block[4096];
    std::size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, stream)) > 0)
        bytes.insert(bytes.end(), block, block + got);
    return bytes;
}

}  // namespace zolvane::test
