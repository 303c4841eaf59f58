// A D88 image read as the format's readers read it: each track from its
// entry in the track table, through its sector headers, for the sector
// count of the track's first header, each header giving the size of the
// data behind it. Nothing is taken from where the tool puts a sector.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "media/d88_format.hpp"

namespace zolvane {

struct D88Sector {
    std::size_t entry = 0;          // the track table entry it was reached from (0-163)
    std::size_t header_offset = 0;  // the file offset of its 16-byte header
    std::uint8_t track = 0;         // C, H, R and N as its header gives them
    std::uint8_t head = 0;
    std::uint8_t record = 0;
    std::uint8_t size_code = 0;
    std::size_t data_size = 0;  // as its header gives it
    bool whole = false;         // its data lies within the file
};

// Where a walk stands: the next table entry to start, and within the track
// started, how many sectors are left and where the next header lies.
struct D88Walk {
    std::size_t entry = 0;
    std::size_t left = 0;
    std::size_t at = 0;
};

// The next sector of `image` after those that `walk` has given, or none
// after the last. A table entry of 0, or one that points into the header
// or past the file's end, holds no track; a track ends early where a
// header would run past the file's end, or after a sector whose data does
// (given, not whole). Reads only within `image`, whatever its bytes; every
// step moves on by at least a header, so a walk ends.
std::optional<D88Sector> next_d88_sector(std::span<const std::uint8_t> image, D88Walk& walk);

// The disk sector (0-639) that `sector` is, if it is one the tool writes:
// track 0-39, head 0, record 1-16, N 1 and 256 bytes of data, all in the
// file. Other sizes and heads are sectors of another disk, never this one's.
std::optional<std::size_t> disk_sector_of(const D88Sector& sector);

// Whether `sector` was reached from the table entry of the track and side
// its header names, the only one a disk controller looks it up by: entry
// 2C + H, the table holding both sides of each cylinder (media type 0x00,
// a double-sided disk). Found through any other entry, it is no sector of
// the disk where a reader looks for it.
bool under_its_entry(const D88Sector& sector);

}  // namespace zolvane
