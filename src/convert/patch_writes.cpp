#include "convert/patch_writes.hpp"

namespace zolvane {

void read_patch_writes(PatchReader& reader, std::FILE* in, PatchWrites& writes) {
    writes.written.reset();
    start_patch_reading(reader, in);
    PatchRecord record{};
    while (next_patch_record(reader, record)) {
        // The reader hands out only records that fit the image.
        for (unsigned k = 0; k < record.length; ++k) writes.written.set(record.address + k);
    }
    writes.end = patch_reading_offset(reader);
    writes.ended = reader.ended;
}

}  // namespace zolvane
