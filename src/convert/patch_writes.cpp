#include "convert/patch_writes.hpp"

#include <algorithm>

namespace zolvane {

void read_patch_writes(PatchReader& reader, std::FILE* in, PatchWrites& writes) {
    writes.written.fill(false);
    start_patch_reading(reader, in);
    PatchRecord record{};
    while (next_patch_record(reader, record)) {
        // The reader hands out only records that fit the image.
        const auto first = writes.written.begin() + record.address;
        std::fill(first, first + record.length, true);
    }
    writes.end = patch_reading_offset(reader);
    writes.ended = reader.ended;
}

}  // namespace zolvane
