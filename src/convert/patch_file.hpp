// The patch file: records of a 16-bit length, a 16-bit image offset (both
// little-endian) and `length` data bytes, laid over the program image in file
// order. There is no header, count or checksum.
#pragma once

#include <cstdio>

#include "layout/working_storage.hpp"

namespace zolvane {

inline constexpr std::size_t kPatchRecordHeaderSize = 4;

enum class PatchOutcome {
    applied,       // every record laid over the image
    does_not_fit,  // a record reaches beyond the image; nothing of it was laid
    cut_short,     // the file ends inside a record's address or data
    read_error,    // reading the file failed
};

struct PatchResult {
    PatchOutcome outcome;
    long long record_offset;  // where the bad record starts in the file
};

// Lays the records read from `in` over `image` until the end of the file or
// the first bad record. A file that ends after a record's first byte, or
// after a complete length of 0, ends cleanly. No byte outside `image` is
// ever written.
PatchResult apply_patch_records(std::FILE* in, ProgramImage& image);

}  // namespace zolvane
