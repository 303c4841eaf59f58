// The checks a format has of its own, beside the size and the fields of its
// record that every format's structure check takes (structure_checks.hpp):
// each in the format's own file, found here by the format's kind. A format
// that is only fields and a size has none.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>

#include "checks/report.hpp"
#include "media/image_formats.hpp"

namespace zolvane {

struct OwnChecks {
    ImageKind kind{};
    // Checks `field` of the header where what it holds is more than its
    // rule says (the D88's disk size, the file's own; its track table, of
    // offsets in the file), and says so; false for a field it leaves to
    // its rule. `bytes` are the file's first bytes, `size` its size.
    bool (*field)(const Field& field, std::span<const std::uint8_t> bytes, std::uint64_t size,
                  Check& check) = nullptr;
    // What the structure holds after the header's fields (the D88's sector
    // headers), its faults after theirs.
    void (*structure)(std::span<const std::uint8_t> bytes, std::uint64_t size,
                      Check& check) = nullptr;
    // The warnings, which look at the whole file (`in`, still open), past
    // the bytes held too (the tape's); nothing where reading it failed.
    std::optional<Check> (*warnings)(std::span<const std::uint8_t> bytes, std::uint64_t size,
                                     std::FILE* in) = nullptr;
};

// The checks of its own of the format of `kind`, or null for none.
const OwnChecks* own_checks(ImageKind kind);

}  // namespace zolvane
