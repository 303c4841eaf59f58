// A plain reading of a patch file held in memory, record by record, with
// none of the reader's buffering: what the fuzz targets hold the programs'
// one reader of patch records against.
#pragma once

#include <cstdint>
#include <cstring>

#include "convert/patch_file.hpp"

namespace zolvane::fuzz {

struct ReferenceReading {
    PatchEnd end;
    std::uint64_t offset;   // where the file ends, or where the record that ends it starts
    std::uint64_t records;  // whole records, those of length 0 too
};

// Reads `size` bytes at `data` as a patch file, laying each whole record
// over `image` unless it is null.
inline ReferenceReading read_reference(const std::uint8_t* data, std::size_t size,
                                       ProgramImage* image) {
    std::size_t at = 0;
    std::uint64_t records = 0;
    for (;;) {
        const std::size_t left = size - at;
        if (left == 0) return {PatchEnd::clean, at, records};
        if (left == 1) return {PatchEnd::in_length, at, records};
        const unsigned length = data[at] | (unsigned{data[at + 1]} << 8);
        if (left < 4) {
            return {length == 0 ? PatchEnd::after_zero_length : PatchEnd::cut_short, at, records};
        }
        const unsigned address = data[at + 2] | (unsigned{data[at + 3]} << 8);
        if (length != 0 && address + length > kProgramImageSize) {
            return {PatchEnd::does_not_fit, at, records};
        }
        if (left - 4 < length) return {PatchEnd::cut_short, at, records};
        if (image != nullptr && length != 0)
            std::memcpy(image->data() + address, data + at + 4, length);
        at += 4 + length;
        ++records;
    }
}

}  // namespace zolvane::fuzz
