// Whether the images agree with each other, as their formats' records say
// which is compared with which: the raw image carries the tape image's
// payload after its boot track, and the D88 image carries the raw image in
// records 0-95 and 0xFF in records 96-639. Each check compares sector by
// sector; it gives the count of differing sectors in its summary, the count
// of differing bytes as its fault count, and lists the first difference by
// its place in the first image. Images of their right size only.
#pragma once

#include <cstdint>
#include <span>

#include "checks/report.hpp"
#include "media/image_formats.hpp"

namespace zolvane {

// The sectors that both `a`, an image of `a_kind`, and `b`, one of
// `b_kind`, hold, each where its format puts them: raw bytes 4,096 on
// against tape bytes 16 on, the data of D88 records 0-95 against the raw
// image's sectors, or D88 records 16-95 against tape bytes 16 on.
Check images_agree(ImageKind a_kind, std::span<const std::uint8_t> a, ImageKind b_kind,
                   std::span<const std::uint8_t> b);

// Whether an image of `kind` holds sectors beyond the raw image's, which
// the tool fills (D88 records 96-639).
bool holds_empty_sectors(ImageKind kind);

// Those sectors of `image`, an image of `kind`, hold 0xFF only.
Check check_empty_sectors(ImageKind kind, std::span<const std::uint8_t> image);

}  // namespace zolvane
