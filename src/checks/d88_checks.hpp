// The D88 image against its format, every rule that a reader relies on.
#pragma once

#include <cstdint>
#include <span>

#include "checks/report.hpp"
#include "media/field_table.hpp"

namespace zolvane {

// The D88 image's checks of its own, beside its size and its header's
// filled fields, which its record gives (structure_checks.hpp). The header
// and each sector header hold what a reader relies on:
// - the disk size the file's size;
// - the track table: entries 0, 2, ..., 78 the offsets of tracks 0-39, 688
//   and rising by one track (4,352 bytes) each; every other entry 0; no
//   entry at or past the file's end, though it holds its track's offset
//   (a file cut short);
// - every sector header: C the track, H 0, R the record (1-16 in order), N
//   1, the sector count 16, density, deleted mark and status 0x00, the
//   reserved bytes 0, the data size 256.
// Each record is looked for where the layout puts it: the table is only
// compared, never followed, so no value of it can lead a read astray.
// `bytes` are the file's first bytes, `size` its size.

// The disk size and the track table, as above; false for any other field.
bool check_d88_field(const Field& field, std::span<const std::uint8_t> bytes, std::uint64_t size,
                     Check& check);

// Every sector header, as above.
void check_d88_sector_headers(std::span<const std::uint8_t> bytes, std::uint64_t size,
                              Check& check);

}  // namespace zolvane
