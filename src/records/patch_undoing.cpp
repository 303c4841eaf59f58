/*
 * Sorts the bytes in which two payloads differ by whether the patch file writes them. Both public
 * functions walk the differences through each_difference(); one only counts, the other also builds
 * a payload for each side.
 */
#include "records/patch_undoing.hpp"

#include <cstring>

namespace zolvane {

namespace {

// Calls `differing` with each payload offset where `wanted` differs from
// `base`.
template <typename Differing>
void each_difference(const Payload& base, const Payload& wanted, Differing differing) {
    for (std::size_t p = 0; p < kPayloadSize; ++p) {
        // A sector's worth at a time, most of which match.
        if (p % kSectorSize == 0 &&
            std::memcmp(base.data() + p, wanted.data() + p, kSectorSize) == 0) {
            // One less than a sector, as the loop's own ++p adds the last step.
            p += kSectorSize - 1;
            continue;
        }
        if (base[p] != wanted[p]) differing(p);
    }
}

}  // namespace

std::size_t undone_bytes(const Payload& base, const Payload& wanted, const PatchWrites& writes) {
    std::size_t undone = 0;
    each_difference(base, wanted, [&](std::size_t p) {
        // `written` goes by image offset, which counts the header before the payload.
        if (writes.written[kImageHeaderSize + p]) ++undone;
    });
    return undone;
}

PatchUndoing split_by_patch_writes(const Payload& base, const Payload& wanted,
                                   const PatchWrites& writes, Payload& undone, Payload& other) {
    PatchUndoing split;
    // Copied before the walk, which still reads `base` and `wanted`: neither output may be one of
    // them.
    undone = base;
    other = base;
    each_difference(base, wanted, [&](std::size_t p) {
        if (writes.written[kImageHeaderSize + p]) {
            undone[p] = wanted[p];
            ++split.undone;
        } else {
            other[p] = wanted[p];
            ++split.elsewhere;
        }
    });
    return split;
}

}  // namespace zolvane
