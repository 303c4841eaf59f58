// The disk's sectors as a reader finds them in an image of any kind: the
// tape and the raw image hold theirs where their layout puts them, a D88
// image wherever its track table and sector headers lead (d88_walk.hpp).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "layout/disk_geometry.hpp"
#include "media/image_formats.hpp"

namespace zolvane {

struct SectorsFound {
    std::array<std::uint8_t, kDiskSectors> found{};         // times found: 0, 1, or 2 for more
    std::array<std::size_t, kDiskSectors> data_offset{};    // of the first found
    std::array<std::size_t, kDiskSectors> header_offset{};  // D88 only: of the first found
    // D88 only: times a sector of the disk is found through another track
    // table entry than its own (d88_walk.hpp), where no reader takes it;
    // such a sector is not among those found.
    std::array<std::uint8_t, kDiskSectors> astray{};
    // Every sector where the tool puts it, no other, and the file of the
    // tool's size: the image lies as the tool writes it.
    bool in_tool_layout = false;
    std::size_t sectors = 0;  // all the sectors read, of this disk or another
    std::size_t end = 0;      // one past the last byte a reader reads; more bytes lie after it
};

// The sectors of `image`, a file of `kind` (of any size), as read.
void read_sectors(ImageKind kind, std::span<const std::uint8_t> image, SectorsFound& read);

// The data of payload sector `s` (0-79, disk sector 16 + s) in `image` as
// `read` found it, if found once: none for a sector missing or found twice.
std::optional<std::span<const std::uint8_t, kSectorSize>> payload_sector_as_read(
    std::span<const std::uint8_t> image, const SectorsFound& read, std::size_t s);

}  // namespace zolvane
