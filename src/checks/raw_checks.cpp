/*
 * Checks a raw disk image's size and the part of its boot track from kLoaderMaxSize on, which must
 * be filled with 0xFF. A wrong size is a fault but does not end the check.
 */
#include "checks/raw_checks.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "checks/faults.hpp"
#include "checks/places.hpp"
#include "layout/working_storage.hpp"

namespace zolvane {

namespace {

constexpr std::uint8_t kFill = 0xFF;  // behind the loader's sector, as the rule states it

}  // namespace

Check check_raw_structure(std::span<const std::uint8_t> bytes, std::uint64_t size) {
    static constexpr auto kFilled = [] {
        std::array<std::uint8_t, kSectorSize> sector{};
        sector.fill(kFill);
        return sector;
    }();
    Check check;
    if (size != kRawDiskSize) add_fault(check, [&] { return size_fault(size, kRawDiskSize); });
    // Just the held bytes are compared; when they end before the loop's start, it does not run.
    const std::size_t end = std::min(kBootTrackSize, bytes.size());
    for (std::size_t sector = kLoaderMaxSize; sector < end; sector += kSectorSize) {
        const std::size_t count = std::min(kSectorSize, end - sector);
        // A sector that matches whole is passed at once; one that differs is walked, so each wrong
        // byte counts.
        if (std::memcmp(bytes.data() + sector, kFilled.data(), count) == 0) continue;
        for (std::size_t i = sector; i < sector + count; ++i) {
            if (bytes[i] != kFill) {
                add_fault(check, [&] { return byte_fault(raw_place(i), bytes[i], kFill); });
            }
        }
    }
    return check;
}

}  // namespace zolvane
