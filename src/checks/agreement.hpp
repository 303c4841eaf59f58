// Whether the images agree with each other: the raw image carries the tape
// image's payload after its boot track, and the D88 image carries the raw
// image in records 0-95 and 0xFF in records 96-639. Each check compares
// sector by sector; it gives the count of differing sectors in its summary,
// the count of differing bytes as its fault count, and lists the first
// difference by its place in the first image. Images of their right size only.
#pragma once

#include <cstdint>
#include <span>

#include "checks/report.hpp"
#include "layout/working_storage.hpp"
#include "media/d88_image.hpp"
#include "media/tape_image.hpp"

namespace zolvane {

using TapeBytes = std::span<const std::uint8_t, kTapeImageSize>;
using RawBytes = std::span<const std::uint8_t, kRawDiskSize>;
using D88Bytes = std::span<const std::uint8_t, kD88ImageSize>;

// Raw bytes 4,096 on against tape bytes 16 on: sectors 16-95.
Check raw_agrees_with_tape(RawBytes raw, TapeBytes tape);
// The data of records 0-95 against the raw image's sectors.
Check d88_agrees_with_raw(D88Bytes d88, RawBytes raw);
// The data of records 16-95 against tape bytes 16 on: for a D88 image
// without a raw image to compare.
Check d88_agrees_with_tape(D88Bytes d88, TapeBytes tape);
// Records 96-639, beyond the raw image, hold 0xFF only.
Check check_d88_fill(D88Bytes d88);

}  // namespace zolvane
