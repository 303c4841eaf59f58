#include "convert/patch_file.hpp"

#include <array>
#include <cstdint>
#include <cstring>

#include "layout/byte_order.hpp"

namespace zolvane {

namespace {

// Records are read through a buffer of their own so that a file of many
// small records costs one library call per 64 KiB, not one per byte. The
// file is read into the buffer's read area; the unread bytes of a record cut
// by the end of the buffer are first moved to just before the read area,
// into room for the longest record that fits the image. A record is thus always laid from
// one place in the buffer, and every read is a whole 64 KiB.
constexpr std::size_t kReadSize = std::size_t{64} * 1024;
constexpr std::size_t kLongestRecord = kPatchRecordHeaderSize + kProgramImageSize;
static_assert(kLongestRecord <= kReadSize);

struct PatchStream {
    std::FILE* in;
    std::array<std::uint8_t, kLongestRecord + kReadSize> chunk;
    std::size_t next;        // first unread byte of the chunk
    std::size_t end;         // end of the bytes read into the chunk
    long long chunk_offset;  // file offset that the chunk's first byte stands for
    bool failed;             // a read failed (not a plain end of file)
};

// Bytes taken so far, counted from the start of the file.
long long position_of(const PatchStream& stream) {
    return stream.chunk_offset + static_cast<long long>(stream.next);
}

// fill() for a chunk that holds fewer than `count` unread bytes: moves them
// to the end of the room before the read area and reads 64 KiB behind them.
// fread() comes back short only at the end of the file or on an error; a
// failed read fails the fill even if it brought enough, so that the file is
// not read on past an error.
[[gnu::noinline]] bool refill(PatchStream& stream, std::size_t count) {
    const std::size_t kept = stream.end - stream.next;  // less than count
    const std::size_t start = kLongestRecord - kept;
    std::memmove(stream.chunk.data() + start, stream.chunk.data() + stream.next, kept);
    stream.chunk_offset += static_cast<long long>(stream.next) - static_cast<long long>(start);
    stream.next = start;
    stream.end =
        kLongestRecord + std::fread(stream.chunk.data() + kLongestRecord, 1, kReadSize, stream.in);
    stream.failed = std::ferror(stream.in) != 0;
    return !stream.failed && stream.end - stream.next >= count;
}

// Makes at least `count` (at most kLongestRecord) unread bytes stand in the
// chunk; false if the file ends or a read fails first, with what there is
// left in the chunk. Most records lie inside the chunk and take the short way.
inline bool fill(PatchStream& stream, std::size_t count) {
    return count <= stream.end - stream.next || refill(stream, count);
}

}  // namespace

PatchResult apply_patch_records(std::FILE* in, ProgramImage& image) {
    // In static storage, not on the stack: the chunk is 85 KB, more than a
    // small stack holds. Its bytes are filled before they are read.
    static PatchStream stream;
    stream.in = in;
    stream.next = stream.end = 0;
    stream.chunk_offset = 0;
    stream.failed = false;
    for (;;) {
        const long long record_offset = position_of(stream);
        if (!fill(stream, kPatchRecordHeaderSize)) {
            if (stream.failed) return {PatchOutcome::read_error, record_offset};
            // The end of the file where a record begins, after its first byte
            // or after a length of 0 is a clean end.
            if (stream.end - stream.next < 2) return {PatchOutcome::applied, record_offset};
            const unsigned length = get_le16(stream.chunk.data() + stream.next);
            return {length == 0 ? PatchOutcome::applied : PatchOutcome::cut_short, record_offset};
        }
        const unsigned length = get_le16(stream.chunk.data() + stream.next);
        const unsigned address = get_le16(stream.chunk.data() + stream.next + 2);
        if (length == 0) {
            stream.next += kPatchRecordHeaderSize;
            continue;
        }
        if (address + length > image.size()) return {PatchOutcome::does_not_fit, record_offset};
        if (!fill(stream, kPatchRecordHeaderSize + length)) {
            return {stream.failed ? PatchOutcome::read_error : PatchOutcome::cut_short,
                    record_offset};
        }
        std::memcpy(image.data() + address,
                    stream.chunk.data() + stream.next + kPatchRecordHeaderSize, length);
        stream.next += kPatchRecordHeaderSize + length;
    }
}

}  // namespace zolvane
