// The disk at a glance: each of its sectors marked by what it holds in an
// image, and, where the inputs could be read, whether it is what they make.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "layout/disk_geometry.hpp"
#include "media/image_formats.hpp"

namespace zolvane {

enum class SectorMark : std::uint8_t {
    boot,            // track 0, the loader and its fill
    payload,         // the program's sectors
    fill,            // a sector the tool leaves empty
    differs,         // its data are not what the inputs make
    header_differs,  // its header is not the one the inputs make
    missing,         // a reader finds no such sector in the image
};

struct DiskMap {
    ImageKind kind{};                                // the image mapped
    bool compared = false;                           // against the image the inputs make
    std::array<SectorMark, kDiskSectors> sectors{};  // in disk order (sector_address())
};

// The map of `held`, the bytes of an image of `kind` (the D88 or the raw
// image, of any size), its sectors found as a reader finds them
// (sectors_read.hpp). `made` is the image of `kind` that the inputs make,
// or empty where there is none: then only the layout and the missing
// sectors show. A sector whose header is found but differs from the one made, or
// whose place holds a header no reader takes for any sector of the disk, is
// header_differs; one found with other data, differs; one not found,
// missing. The raw image has no headers, and a sector beyond the ones its
// file holds shows as the empty sector it is on the disk.
DiskMap disk_map(ImageKind kind, std::span<const std::uint8_t> held,
                 std::span<const std::uint8_t> made);

}  // namespace zolvane
