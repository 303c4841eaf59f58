/*
 * Turns payload positions into image file offsets.
 */
#include "patch_runs.hpp"

namespace zolvane::test {

// Any other name is taken as D88: p = 4096 gives 688 + 32 * 272 + 16 = 9408.
std::size_t payload_offset_in(const std::string& image, std::size_t p) {
    if (image == "zolvane2.p6") return 16 + p;
    if (image == "zolvane.dsk") return 4096 + p;
    return 688 + (16 + p / 256) * 272 + 16 + p % 256;
}

}  // namespace zolvane::test
