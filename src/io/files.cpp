#include "io/files.hpp"

#include "io/messages.hpp"

namespace zolvane {

std::FILE* open_input(const char* name) {
    std::FILE* in = std::fopen(name, "rb");
    if (in == nullptr) fail_open_for_reading(name);
    return in;
}

std::FILE* open_input_after(RunFile& file, std::span<RunFile> written) {
    if (const char* other = same_file_among(file, written)) fail_same_file(file.name, other);
    return open_input(file.name);
}

std::FILE* open_output(RunFile& file, std::span<RunFile> kept) {
    if (const char* other = same_file_among(file, kept)) fail_same_file(file.name, other);
    std::FILE* out = std::fopen(file.name, "wb");
    if (out == nullptr) fail_open_for_writing(file.name);
    // The writers hand over whole parts from the working storage: each goes
    // straight to the file, not first copied into a stream buffer.
    std::setvbuf(out, nullptr, _IONBF, 0);
    return out;
}

std::size_t read_block(std::FILE* in, std::span<std::uint8_t> dest, const char* name) {
    const std::size_t got = read_up_to(in, dest);
    if (got < dest.size()) check_read(in, name);
    return got;
}

std::size_t read_up_to(std::FILE* in, std::span<std::uint8_t> dest) {
    return std::fread(dest.data(), 1, dest.size(), in);
}

void check_read(std::FILE* in, const char* name) {
    if (std::ferror(in)) fail_read(name);
}

void write_block(std::FILE* out, std::span<const std::uint8_t> bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), out);
}

void close_input(std::FILE* in) {
    std::fclose(in);
}

void close_output(std::FILE* out, const char* name) {
    // A failed write sets the error flag for good; the close flushes what is
    // still buffered and can fail on its own (a full disk shows up here).
    const bool write_failed = std::ferror(out) != 0;
    const bool close_failed = std::fclose(out) != 0;
    if (write_failed || close_failed) fail_write(name);
}

}  // namespace zolvane
