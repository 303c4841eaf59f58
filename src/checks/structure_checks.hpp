// An image against its format's record: its size and the fixed fields its
// file starts with, by their rules, and what the format checks of its own
// beside them (own_checks.hpp). A format that is only fields and a size
// needs nothing more.
#pragma once

#include <cstdint>
#include <span>

#include "checks/report.hpp"
#include "media/image_formats.hpp"

namespace zolvane {

struct ImageStructure {
    Check check;
    // The header's field that the user may set holds the user's value (the
    // D88 write protect 0x10): no fault, but worth telling.
    bool users_value = false;
};

// `bytes` are the file's first bytes, `size` its size. The rules, in order:
// - the format's size;
// - each field of its record, in the order of the table: a filled field
//   holds its byte but where the user's (a disk name's but its end), or the
//   value the user may set instead (write protect 0x00, or 0x10); a text
//   its characters; a number its value; the boot loader's sector is the
//   loader's;
// - the format's own checks, where it has them: a field its own rule
//   judges instead (the D88's disk size and track table), and what follows
//   the fields (the D88's sector headers).
ImageStructure check_structure(ImageKind kind, std::span<const std::uint8_t> bytes,
                               std::uint64_t size);

}  // namespace zolvane
