#include "checks/raw_checks.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "checks/faults.hpp"
#include "checks/places.hpp"
#include "layout/working_storage.hpp"
#include "media/raw_format.hpp"

namespace zolvane {

Check check_raw_structure(std::span<const std::uint8_t> bytes, std::uint64_t size) {
    Check check;
    if (size != kRawDiskSize) add_fault(check, [&] { return size_fault(size, kRawDiskSize); });
    // The boot track's filled fields; the loader's sector holds what the
    // loader gave it.
    for (const Field& field : kBootTrackFields) {
        if (field.rule != FieldRule::fill) continue;
        const auto want = static_cast<std::uint8_t>(field.value);
        std::array<std::uint8_t, kSectorSize> filled{};
        filled.fill(want);
        const std::size_t end = std::min(field.offset + field.length, bytes.size());
        for (std::size_t sector = field.offset; sector < end; sector += kSectorSize) {
            const std::size_t count = std::min(kSectorSize, end - sector);
            if (std::memcmp(bytes.data() + sector, filled.data(), count) == 0) continue;
            for (std::size_t i = sector; i < sector + count; ++i) {
                if (bytes[i] != want) {
                    add_fault(check, [&] { return byte_fault(raw_place(i), bytes[i], want); });
                }
            }
        }
    }
    return check;
}

}  // namespace zolvane
