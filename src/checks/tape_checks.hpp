// What the tape image's readers may make of it: the tape's own checks,
// beside its size and its header's fields, which its record gives
// (structure_checks.hpp).
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>

#include "checks/report.hpp"

namespace zolvane {

// Warnings, each a fault of the returned check, that do not fail it:
// - the file meets the extended variant's test: its last four bytes, as a
//   little-endian length N, have N + 2 within the file and "P6" at N;
// - a run of 12 or more zero bytes followed by ten bytes 0xD3 starts after
//   the header mark, where some readers split a tape.
// `bytes` are the file's first bytes and `size` its size. What lies past
// `bytes` is read from `in`, the file open, a block of fixed size at a time
// (the holes of a sparse file are not read); with `in` null only `bytes`
// are looked at. Nothing where a read from `in` fails.
std::optional<Check> tape_warnings(std::span<const std::uint8_t> bytes, std::uint64_t size,
                                   std::FILE* in);

}  // namespace zolvane
