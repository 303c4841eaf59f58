// Which bytes of the program image a patch file's records write, and where
// its records end: the patch file read to its end once, with the one reader.
#pragma once

#include <bitset>
#include <cstdint>
#include <cstdio>

#include "convert/patch_file.hpp"
#include "layout/working_storage.hpp"

namespace zolvane {

struct PatchWrites {
    // By image offset: whether a record writes the byte, whatever value.
    // Bits, which a run clears in a few hundred words.
    std::bitset<kProgramImageSize> written;
    std::uint64_t end = 0;               // where the reader stopped: patch_reading_offset()
    PatchEnd ended = PatchEnd::reading;  // how the records ended
};

// Reads the records of `in`, a binary stream at the file's start, to their
// end with `reader`, into `writes`.
void read_patch_writes(PatchReader& reader, std::FILE* in, PatchWrites& writes);

}  // namespace zolvane
