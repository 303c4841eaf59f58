// The patch file: records of a 16-bit length, a 16-bit image offset (both
// little-endian) and `length` data bytes, laid over the program image in file
// order. There is no header, count or checksum. One reader serves every
// program: what ends the records is decided in next_patch_record() alone.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <cstdio>
#include <span>

#include "layout/working_storage.hpp"

namespace zolvane {

inline constexpr std::size_t kPatchRecordHeaderSize = 4;

// One record as read.
struct PatchRecord {
    std::uint64_t offset;  // where it starts in the file
    unsigned length;
    unsigned address;  // an image offset; the record fits the image
    // Its `length` data bytes: valid until the next record is read.
    std::span<const std::uint8_t> data;
};

// How the records of a file end.
enum class PatchEnd {
    reading,            // not yet: more may follow
    clean,              // after a whole record, or with nothing at all
    in_length,          // inside a record's length: one byte of it
    after_zero_length,  // right after a record's length of 0, inside its address
    does_not_fit,       // a record reaches beyond the image
    cut_short,          // the file ends inside a record's address or data
    read_error,         // reading the file failed
};

// Whether the records ended at a bad record, which the tool refuses.
constexpr bool is_bad_record(PatchEnd end) {
    return end == PatchEnd::does_not_fit || end == PatchEnd::cut_short;
}

// Records are read through a buffer of their own so that a file of many
// small records costs one library call per 64 KiB, not one per byte. The
// file is read into the buffer's read area; the unread bytes of a record cut
// by the end of the buffer are first moved to just before the read area,
// into room for the longest record that fits the image. A record is thus
// always handed out from one place in the buffer, and every read is a whole
// 64 KiB. A reader is 85 KB: keep it in static storage, not on a small stack.
inline constexpr std::size_t kPatchReadSize = std::size_t{64} * 1024;
inline constexpr std::size_t kLongestPatchRecord = kPatchRecordHeaderSize + kProgramImageSize;
static_assert(kLongestPatchRecord <= kPatchReadSize);

struct PatchReader {
    std::FILE* in;
    std::array<std::uint8_t, kLongestPatchRecord + kPatchReadSize> chunk;
    std::size_t next;        // first unread byte of the chunk
    std::size_t end;         // end of the bytes read into the chunk
    long long chunk_offset;  // file offset that the chunk's first byte stands for
    bool failed;             // a read failed (not a plain end of file)
    PatchEnd ended;          // how the records ended, once they have
};

// Starts reading the records of `in`, a binary stream at the file's start.
void start_patch_reading(PatchReader& reader, std::FILE* in);

// The next record: gives true with it in `record`; or false once the
// records end, with `reader.ended` telling how. A file that ends where a
// record begins, after its first byte, or after a complete length of 0
// ends cleanly; a record of length 0 is a whole record that writes nothing.
bool next_patch_record(PatchReader& reader, PatchRecord& record);

// Where `reader` stands in the file: the next record's start, and once the
// records have ended, where the file ended or the bad record starts.
std::uint64_t patch_reading_offset(const PatchReader& reader);

enum class PatchOutcome {
    applied,       // every record laid over the image
    does_not_fit,  // a record reaches beyond the image; nothing of it was laid
    cut_short,     // the file ends inside a record's address or data
    read_error,    // reading the file failed
};

struct PatchResult {
    PatchOutcome outcome;
    long long record_offset;  // where the bad record starts in the file
    std::uint64_t end;        // where the records ended: patch_reading_offset()
    PatchEnd ended;           // how they ended
};

// Lays the records read from `in` over `image` until the end of the file or
// the first bad record, as next_patch_record() ends them, and, with
// `written`, sets there the bit of every byte a record writes (the bits of
// other bytes left as they are). No byte outside `image` is ever written.
PatchResult apply_patch_records(std::FILE* in, ProgramImage& image,
                                std::bitset<kProgramImageSize>* written = nullptr);

}  // namespace zolvane
