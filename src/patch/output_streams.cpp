#include "patch/output_streams.hpp"

#include <array>
#include <cstdio>
#include <filesystem>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace zolvane {

namespace {

int descriptor_of(std::FILE* stream) {
#if defined(_WIN32)
    return _fileno(stream);
#else
    return fileno(stream);
#endif
}

bool sync_to_disk(std::FILE* stream) {
#if defined(_WIN32)
    return _commit(descriptor_of(stream)) == 0;
#else
    return fsync(descriptor_of(stream)) == 0;
#endif
}

bool rename_over(const std::string& from, const std::string& to) {
#if defined(_WIN32)
    return MoveFileExA(from.c_str(), to.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

}  // namespace

bool standard_output_is_terminal() {
#if defined(_WIN32)
    return _isatty(_fileno(stdout)) != 0;
#else
    return isatty(STDOUT_FILENO) != 0;
#endif
}

bool standard_output_appends() {
#if defined(_WIN32)
    const long long position = _lseeki64(_fileno(stdout), 0, SEEK_CUR);
    const long long size = _filelengthi64(_fileno(stdout));
    return position > 0 && position == size;
#else
    const int flags = fcntl(STDOUT_FILENO, F_GETFL);
    return flags != -1 && (flags & O_APPEND) != 0;
#endif
}

void set_standard_output_binary() {
#if defined(_WIN32)
    _setmode(_fileno(stdout), _O_BINARY);
#endif
}

bool write_standard_output(std::span<const std::uint8_t> bytes) {
    const std::size_t written = std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    return std::fflush(stdout) == 0 && written == bytes.size() && std::ferror(stdout) == 0;
}

bool start_replacement(const std::string& target, Replacement& replacement) {
    const std::filesystem::path path(target);
    replacement.target = target;
    // Hidden beside the target, named after it, so that it is on the same
    // file system and the rename replaces the target in one step.
    std::string hidden = ".";
    hidden += path.filename().string();
    hidden += ".zolvane-patch.new";
    std::filesystem::path name = path;
    name.replace_filename(hidden);
    replacement.name = name.string();
    // One left by a run killed before its rename is written over.
    replacement.file = std::fopen(replacement.name.c_str(), "wb");
    return replacement.file != nullptr;
}

bool write_replacement(Replacement& replacement, std::span<const std::uint8_t> bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), replacement.file) == bytes.size();
}

bool copy_into_replacement(Replacement& replacement, std::FILE* from) {
    static std::array<std::uint8_t, std::size_t{64} * 1024> block;
    for (;;) {
        const std::size_t got = std::fread(block.data(), 1, block.size(), from);
        if (std::ferror(from) != 0) return false;
        if (!write_replacement(replacement, std::span(block).first(got))) return false;
        if (got < block.size()) return true;
    }
}

bool finish_replacement(Replacement& replacement) {
    const bool flushed = std::fflush(replacement.file) == 0 && std::ferror(replacement.file) == 0 &&
                         sync_to_disk(replacement.file);
    const bool closed = std::fclose(replacement.file) == 0;
    replacement.file = nullptr;
    if (!flushed || !closed || !rename_over(replacement.name, replacement.target)) {
        std::remove(replacement.name.c_str());
        return false;
    }
    return true;
}

void abandon_replacement(Replacement& replacement) {
    if (replacement.file != nullptr) std::fclose(replacement.file);
    replacement.file = nullptr;
    std::remove(replacement.name.c_str());
}

}  // namespace zolvane
