// Where records made from an image would undo the present patch file: at
// the payload bytes that differ from what the inputs make and that a record
// of the patch file writes. An image made before the patch file changed
// holds there what the new records replaced.
#pragma once

#include <cstddef>

#include "convert/patch_writes.hpp"
#include "records/payload_records.hpp"

namespace zolvane {

struct PatchUndoing {
    std::size_t undone = 0;     // differing payload bytes that the patch file writes
    std::size_t elsewhere = 0;  // the other differing payload bytes
};

// How many payload bytes of `wanted` differ from `base` where the patch
// file writes: none, and there is nothing to split.
std::size_t undone_bytes(const Payload& base, const Payload& wanted, const PatchWrites& writes);

// Splits the differences of `wanted` from `base` by `writes`: into
// `undone`, `base` with `wanted`'s bytes where the patch file writes; into
// `other`, `base` with the rest of them.
PatchUndoing split_by_patch_writes(const Payload& base, const Payload& wanted,
                                   const PatchWrites& writes, Payload& undone, Payload& other);

}  // namespace zolvane
