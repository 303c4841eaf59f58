// The D88 image against its format, every rule that a reader relies on.
#pragma once

#include <cstdint>
#include <span>

#include "checks/report.hpp"

namespace zolvane {

struct D88Structure {
    Check check;
    bool write_protected = false;  // the flag is 0x10: no fault, but worth telling
};

// `bytes` are the file's first bytes, `size` its size. The rules:
// - 174,768 bytes;
// - the header: the disk name's last byte 0; the reserved bytes 0; write
//   protect 0x00, or 0x10; media type 0x00; the disk size the file's size;
// - the track table: entries 0, 2, ..., 78 the offsets of tracks 0-39, 688
//   and rising by one track (4,352 bytes) each; every other entry 0; no
//   entry at or past the file's end, though it holds its track's offset
//   (a file cut short);
// - every sector header: C the track, H 0, R the record (1-16 in order), N
//   1, the sector count 16, density, deleted mark and status 0x00, the
//   reserved bytes 0, the data size 256.
// Each record is looked for where the layout puts it: the table is only
// compared, never followed, so no value of it can lead a read astray.
D88Structure check_d88_structure(std::span<const std::uint8_t> bytes, std::uint64_t size);

}  // namespace zolvane
