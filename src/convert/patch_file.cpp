#include "convert/patch_file.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "driver/file_names.hpp"
#include "driver/files.hpp"
#include "driver/messages.hpp"

namespace zolvane {

namespace {

// Records are read through a buffer of their own so that a file of many
// small records costs one library call per chunk, not one per byte.
constexpr std::size_t kChunkSize = std::size_t{64} * 1024;

struct PatchStream {
    std::FILE* in;
    std::array<std::uint8_t, kChunkSize> chunk;
    std::size_t next;        // first unread byte of the chunk
    std::size_t end;         // bytes in the chunk
    long long chunk_offset;  // file offset of the chunk's first byte
    bool failed;             // a read failed (not a plain end of file)
};

// Bytes taken so far, counted from the start of the file.
long long position_of(const PatchStream& stream) {
    return stream.chunk_offset + static_cast<long long>(stream.next);
}

// take() for a request that crosses the end of the chunk: refills it as
// often as needed.
[[gnu::noinline]] std::size_t take_across_chunks(PatchStream& stream, std::uint8_t* dest,
                                                 std::size_t count) {
    std::size_t taken = 0;
    while (taken < count) {
        if (stream.next == stream.end) {
            if (stream.failed || std::feof(stream.in)) break;
            stream.chunk_offset += static_cast<long long>(stream.end);
            stream.end = std::fread(stream.chunk.data(), 1, stream.chunk.size(), stream.in);
            stream.next = 0;
            stream.failed = std::ferror(stream.in) != 0;
            if (stream.end == 0) break;
        }
        const std::size_t part = std::min(count - taken, stream.end - stream.next);
        std::memcpy(dest + taken, stream.chunk.data() + stream.next, part);
        stream.next += part;
        taken += part;
    }
    return taken;
}

// Copies up to `count` bytes of the file into `dest` and returns how many
// came: fewer only at the end of the file or after a failed read. Most
// records lie inside the chunk and take the short way.
inline std::size_t take(PatchStream& stream, std::uint8_t* dest, std::size_t count) {
    if (count <= stream.end - stream.next) {
        std::memcpy(dest, stream.chunk.data() + stream.next, count);
        stream.next += count;
        return count;
    }
    return take_across_chunks(stream, dest, count);
}

unsigned le16(const std::uint8_t* bytes) {
    return bytes[0] | (unsigned{bytes[1]} << 8);
}

}  // namespace

PatchResult apply_patch_records(std::FILE* in, ProgramImage& image) {
    // The chunk is filled before it is read: no need to clear its 64 KiB.
    PatchStream stream;  // NOLINT(cppcoreguidelines-pro-type-member-init)
    stream.in = in;
    stream.next = stream.end = 0;
    stream.chunk_offset = 0;
    stream.failed = false;
    for (;;) {
        const long long record_offset = position_of(stream);
        std::array<std::uint8_t, kPatchRecordHeaderSize> header{};
        const std::size_t got = take(stream, header.data(), header.size());
        if (stream.failed) return {PatchOutcome::read_error, record_offset};
        // The end of the file where a record begins, after its first byte or
        // after a length of 0 is a clean end.
        if (got < 2) return {PatchOutcome::applied, record_offset};
        const unsigned length = le16(&header[0]);
        if (got < header.size()) {
            return {length == 0 ? PatchOutcome::applied : PatchOutcome::cut_short, record_offset};
        }
        if (length == 0) continue;
        const unsigned address = le16(&header[2]);
        if (address + length > image.size()) return {PatchOutcome::does_not_fit, record_offset};
        if (take(stream, image.data() + address, length) < length) {
            return {stream.failed ? PatchOutcome::read_error : PatchOutcome::cut_short,
                    record_offset};
        }
    }
}

void apply_patch_file(ProgramImage& image) {
    std::FILE* in = open_input(kPatchFileName);
    const PatchResult result = apply_patch_records(in, image);
    close_input(in);
    switch (result.outcome) {
        case PatchOutcome::applied:
            return;
        case PatchOutcome::does_not_fit:
            fail_patch_does_not_fit(result.record_offset, kPatchFileName);
        case PatchOutcome::cut_short:
            fail_patch_cut_short(result.record_offset, kPatchFileName);
        case PatchOutcome::read_error:
            fail_read(kPatchFileName);
    }
}

}  // namespace zolvane
