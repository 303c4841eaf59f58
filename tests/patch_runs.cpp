/*
 * Maps a payload offset to its file offset in a named image, by hand-written arithmetic or the
 * format's record.
 */
#include "patch_runs.hpp"

#include <gtest/gtest.h>

namespace zolvane::test {

std::size_t payload_offset_in(const std::string& image, std::size_t p) {
    if (image == "zolvane2.p6") return 16 + p;
    if (image == "zolvane.dsk") return 4096 + p;
    // Payload byte 0x1000 is in record 16 + 16 = 32, at 688 + 8704 + 16 = 9408.
    if (image == "zolvane.d88") return 688 + (16 + p / 256) * 272 + 16 + p % 256;
    for (const ImageFormat& format : kImageFormats) {
        if (image == format.file_name) {
            return format.sector_data_offset(kPayloadFirstSector + p / kSectorSize) +
                   p % kSectorSize;
        }
    }
    // This does not end the test: the caller goes on with offset 0.
    ADD_FAILURE() << "no image " << image;
    return 0;
}

}  // namespace zolvane::test
