#include "checks/agreement.hpp"

#include <array>
#include <cstring>

#include "checks/faults.hpp"
#include "checks/places.hpp"
#include "checks/text.hpp"

namespace zolvane {

namespace {

constexpr std::size_t kRawSectors = kRawDiskSize / kSectorSize;
constexpr std::uint8_t kFill = 0xFF;  // the format's empty sector, as the rule states it
constexpr std::size_t kPayloadFirstSector = kBootTrackSize / kSectorSize;

std::size_t d88_data_offset(std::size_t k) {
    return d88_record_offset(k) + kD88SectorHeaderSize;
}

// Sectors `first` to `last` - 1 of image `a` (of kind `a_kind`) against
// those of `b`; `a_at` and `b_at` give a sector's file offset in each.
template <typename AAt, typename BAt>
Check compare_sectors(std::span<const std::uint8_t> a, ImageKind a_kind,
                      std::span<const std::uint8_t> b, const char* b_name, std::size_t first,
                      std::size_t last, AAt a_at, BAt b_at) {
    Check check;
    check.with = b_name;
    std::uint64_t sectors = 0;
    for (std::size_t s = first; s < last; ++s) {
        const std::uint8_t* x = a.data() + a_at(s);
        const std::uint8_t* y = b.data() + b_at(s);
        if (std::memcmp(x, y, kSectorSize) == 0) continue;
        ++sectors;
        for (std::size_t i = 0; i < kSectorSize; ++i) {
            if (x[i] == y[i]) continue;
            const std::size_t a_offset = a_at(s) + i;
            const std::size_t b_offset = b_at(s) + i;
            add_fault(
                check,
                [&] {
                    return Fault{image_place(a_kind, a_offset),
                                 hex_byte(x[i]) + ", " + b_name + " has " + hex_byte(y[i]) +
                                     printed(" at byte %zu", b_offset),
                                 x[i], y[i]};
                },
                1);
        }
    }
    check.differing_sectors = sectors;
    const std::uint64_t compared = last - first;
    check.summary = printed("%llu of ", static_cast<unsigned long long>(sectors)) +
                    counted(compared, "sector") + (sectors == 1 ? " differs" : " differ");
    return check;
}

}  // namespace

Check raw_agrees_with_tape(RawBytes raw, TapeBytes tape) {
    return compare_sectors(
        raw, ImageKind::raw, tape, kTapeFileName, kPayloadFirstSector, kRawSectors,
        [](std::size_t s) { return s * kSectorSize; },
        [](std::size_t s) { return kTapeHeaderSize + (s - kPayloadFirstSector) * kSectorSize; });
}

Check d88_agrees_with_raw(D88Bytes d88, RawBytes raw) {
    return compare_sectors(d88, ImageKind::d88, raw, kRawDiskFileName, 0, kRawSectors,
                           d88_data_offset, [](std::size_t s) { return s * kSectorSize; });
}

Check d88_agrees_with_tape(D88Bytes d88, TapeBytes tape) {
    return compare_sectors(
        d88, ImageKind::d88, tape, kTapeFileName, kPayloadFirstSector, kRawSectors, d88_data_offset,
        [](std::size_t s) { return kTapeHeaderSize + (s - kPayloadFirstSector) * kSectorSize; });
}

Check check_d88_fill(D88Bytes d88) {
    static constexpr auto kEmpty = [] {
        std::array<std::uint8_t, kSectorSize> empty{};
        empty.fill(kFill);
        return empty;
    }();
    Check check;
    std::uint64_t sectors = 0;
    for (std::size_t k = kRawSectors; k < static_cast<std::size_t>(kDiskSectors); ++k) {
        const std::uint8_t* data = d88.data() + d88_data_offset(k);
        if (std::memcmp(data, kEmpty.data(), kSectorSize) == 0) continue;
        ++sectors;
        for (std::size_t i = 0; i < kSectorSize; ++i) {
            if (data[i] == kFill) continue;
            add_fault(
                check,
                [&] { return byte_fault(d88_place(d88_data_offset(k) + i), data[i], kFill); }, 1);
        }
    }
    check.differing_sectors = sectors;
    check.summary = printed("%llu of ", static_cast<unsigned long long>(sectors)) +
                    counted(kDiskSectors - kRawSectors, "sector") +
                    (sectors == 1 ? " holds" : " hold") + " other bytes than 0xFF";
    return check;
}

}  // namespace zolvane
