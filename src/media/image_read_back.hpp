// An image read back from the file it was written to, for an image made
// from what that file holds and not from memory (the D88 image from the raw
// one): whatever lies between the write and the read (another run, a link,
// a device that keeps old sectors) shows here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "layout/disk_geometry.hpp"
#include "layout/working_storage.hpp"

namespace zolvane {

enum class ReadBackOutcome {
    as_written,   // exactly the image written, byte for byte
    cannot_open,  // the file cannot be opened for reading
    read_error,   // reading it failed
    disk_full,    // it holds more full 256-byte blocks than the disk has sectors
    changed,      // shorter or longer than the image written, or other bytes
};

struct ReadBack {
    ReadBackOutcome outcome;
    std::size_t blocks;  // full 256-byte blocks read, at most the disk's 640
};

// Room for the disk's every sector and one block more: a further full block
// is how an image that does not fit the disk shows.
using ReadBackSectors = std::array<std::uint8_t, kDiskDataSize + kSectorSize>;

// Opens `name` ("rb"), reads it from its start into `sectors`, as far as one
// block beyond the disk, closes it, and compares what came with `written`.
// The outcomes are tested in the order of the enumeration's failures, so a
// file too long for the disk is "disk full", not "changed". Touches no
// other file and prints nothing.
ReadBack read_back_image(const char* name, std::span<const std::uint8_t> written,
                         ReadBackSectors& sectors);

}  // namespace zolvane
