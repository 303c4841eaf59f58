#include "checks/raw_checks.hpp"

#include "checks/faults.hpp"
#include "checks/places.hpp"
#include "layout/working_storage.hpp"

namespace zolvane {

namespace {

constexpr std::uint8_t kFill = 0xFF;  // behind the loader's sector, as the rule states it

}  // namespace

Check check_raw_structure(std::span<const std::uint8_t> bytes, std::uint64_t size) {
    Check check;
    if (size != kRawDiskSize) add_fault(check, [&] { return size_fault(size, kRawDiskSize); });
    for (std::size_t i = kLoaderMaxSize; i < kBootTrackSize && i < bytes.size(); ++i) {
        if (bytes[i] != kFill) {
            add_fault(check, [&] { return byte_fault(raw_place(i), bytes[i], kFill); });
        }
    }
    return check;
}

}  // namespace zolvane
