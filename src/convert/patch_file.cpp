#include "convert/patch_file.hpp"

#include <cstring>

#include "layout/byte_order.hpp"

namespace zolvane {

namespace {

// fill() for a chunk that holds fewer than `count` unread bytes: moves them
// to the end of the room before the read area and reads 64 KiB behind them.
// fread() comes back short only at the end of the file or on an error; a
// failed read fails the fill even if it brought enough, so that the file is
// not read on past an error.
[[gnu::noinline]] bool refill(PatchReader& reader, std::size_t count) {
    const std::size_t kept = reader.end - reader.next;  // less than count
    const std::size_t start = kLongestPatchRecord - kept;
    std::memmove(reader.chunk.data() + start, reader.chunk.data() + reader.next, kept);
    reader.chunk_offset += static_cast<long long>(reader.next) - static_cast<long long>(start);
    reader.next = start;
    reader.end = kLongestPatchRecord + std::fread(reader.chunk.data() + kLongestPatchRecord, 1,
                                                  kPatchReadSize, reader.in);
    reader.failed = std::ferror(reader.in) != 0;
    return !reader.failed && reader.end - reader.next >= count;
}

// Makes at least `count` (at most kLongestPatchRecord) unread bytes stand in
// the chunk; false if the file ends or a read fails first, with what there
// is left in the chunk. Most records lie inside the chunk and take the short
// way.
inline bool fill(PatchReader& reader, std::size_t count) {
    return count <= reader.end - reader.next || refill(reader, count);
}

// How the records end where fewer than a record's four header bytes are
// left: cleanly where a record begins, after its first byte or after a
// length of 0; else inside the record.
PatchEnd end_before_header(const PatchReader& reader) {
    if (reader.failed) return PatchEnd::read_error;
    const std::size_t left = reader.end - reader.next;
    if (left == 0) return PatchEnd::clean;
    if (left == 1) return PatchEnd::in_length;
    return get_le16(reader.chunk.data() + reader.next) == 0 ? PatchEnd::after_zero_length
                                                            : PatchEnd::cut_short;
}

PatchOutcome outcome_of(PatchEnd end) {
    switch (end) {
        case PatchEnd::does_not_fit:
            return PatchOutcome::does_not_fit;
        case PatchEnd::cut_short:
            return PatchOutcome::cut_short;
        case PatchEnd::read_error:
            return PatchOutcome::read_error;
        case PatchEnd::reading:
        case PatchEnd::clean:
        case PatchEnd::in_length:
        case PatchEnd::after_zero_length:
            break;
    }
    return PatchOutcome::applied;
}

}  // namespace

void start_patch_reading(PatchReader& reader, std::FILE* in) {
    // The chunk's bytes are filled before they are read.
    reader.in = in;
    reader.next = reader.end = 0;
    reader.chunk_offset = 0;
    reader.failed = false;
    reader.ended = PatchEnd::reading;
}

std::uint64_t patch_reading_offset(const PatchReader& reader) {
    return static_cast<std::uint64_t>(reader.chunk_offset + static_cast<long long>(reader.next));
}

bool next_patch_record(PatchReader& reader, PatchRecord& record) {
    if (!fill(reader, kPatchRecordHeaderSize)) {
        reader.ended = end_before_header(reader);
        return false;
    }
    const std::uint8_t* header = reader.chunk.data() + reader.next;
    const unsigned length = get_le16(header);
    const unsigned address = get_le16(header + 2);
    if (length != 0 && address + length > kProgramImageSize) {
        reader.ended = PatchEnd::does_not_fit;
        return false;
    }
    if (!fill(reader, kPatchRecordHeaderSize + length)) {
        reader.ended = reader.failed ? PatchEnd::read_error : PatchEnd::cut_short;
        return false;
    }
    record = {patch_reading_offset(reader), length, address,
              std::span(reader.chunk).subspan(reader.next + kPatchRecordHeaderSize, length)};
    reader.next += kPatchRecordHeaderSize + length;
    return true;
}

PatchResult apply_patch_records(std::FILE* in, ProgramImage& image,
                                std::bitset<kProgramImageSize>* written) {
    static PatchReader reader;
    start_patch_reading(reader, in);
    PatchRecord record{};
    while (next_patch_record(reader, record)) {
        if (record.length == 0) continue;
        std::memcpy(image.data() + record.address, record.data.data(), record.length);
        if (written != nullptr) {
            for (unsigned k = 0; k < record.length; ++k) written->set(record.address + k);
        }
    }
    const std::uint64_t end = patch_reading_offset(reader);
    return {outcome_of(reader.ended), static_cast<long long>(end), end, reader.ended};
}

}  // namespace zolvane
