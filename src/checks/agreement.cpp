/*
 * Compares the images pairwise, and the D88 image's remaining sectors against a constant fill. The
 * pairwise checks share one helper, which takes the sectors both layouts hold, finds each in
 * either image and walks the bytes of those that differ. The fill check follows the same pattern
 * with one image. In both, sectors are tallied locally while differing bytes go through
 * add_fault(), so a Check carries the two counts separately.
 */
#include "checks/agreement.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "checks/faults.hpp"
#include "checks/places.hpp"
#include "media/image_places.hpp"
#include "words/printed.hpp"

namespace zolvane {

namespace {

// Sectors held by both `a` (of kind `a_kind`) and `b` (of kind `b_kind`),
// each where its image's layout puts it, compared.
Check compare_sectors(std::span<const std::uint8_t> a, ImageKind a_kind,
                      std::span<const std::uint8_t> b, ImageKind b_kind) {
    const char* b_name = image_format(b_kind).file_name;
    // The overlap of the two half-open ranges: a D88 image with sectors 0-639 and a tape image
    // with 16-95 give first 16 and last 96, so 80 sectors. The ranges must overlap, since the
    // unsigned last - first below would wrap otherwise.
    const std::size_t first = std::max(sectors_held(a_kind).first, sectors_held(b_kind).first);
    const std::size_t last = std::min(sectors_held(a_kind).end, sectors_held(b_kind).end);
    Check check;
    check.with = b_name;
    std::uint64_t sectors = 0;
    for (std::size_t s = first; s < last; ++s) {
        const std::size_t a_at = sector_data_offset(a_kind, s);
        const std::size_t b_at = sector_data_offset(b_kind, s);
        const std::uint8_t* x = a.data() + a_at;
        const std::uint8_t* y = b.data() + b_at;
        if (std::memcmp(x, y, kSectorSize) == 0) continue;
        // Once for a sector, however many of its bytes differ: three bad bytes in one sector add 1
        // here and call add_fault() three times.
        ++sectors;
        for (std::size_t i = 0; i < kSectorSize; ++i) {
            if (x[i] == y[i]) continue;
            const std::size_t a_offset = a_at + i;
            const std::size_t b_offset = b_at + i;
            // The place and the byte found are those of `a`, while `b` supplies the expected byte
            // and its own offset, so swapping the arguments changes the report.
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
    // The verb follows the differing sectors, not those compared: 1 of 80 "differs", 0 or 2 of 80
    // "differ".
    check.summary = printed("%llu of ", static_cast<unsigned long long>(sectors)) +
                    counted(compared, "sector") + (sectors == 1 ? " differs" : " differ");
    return check;
}

}  // namespace

Check raw_agrees_with_tape(RawBytes raw, TapeBytes tape) {
    return compare_sectors(raw, ImageKind::raw, tape, ImageKind::tape);
}

Check d88_agrees_with_raw(D88Bytes d88, RawBytes raw) {
    return compare_sectors(d88, ImageKind::d88, raw, ImageKind::raw);
}

Check d88_agrees_with_tape(D88Bytes d88, TapeBytes tape) {
    return compare_sectors(d88, ImageKind::d88, tape, ImageKind::tape);
}

Check check_d88_fill(D88Bytes d88) {
    // A whole sector of the fill byte, built at compile time, so that one memcmp passes over a
    // sector that is as it should be.
    static constexpr auto kEmpty = [] {
        std::array<std::uint8_t, kSectorSize> empty{};
        empty.fill(kEmptySectorByte);
        return empty;
    }();
    Check check;
    std::uint64_t sectors = 0;
    // The sectors of the disk beyond those of the raw image.
    const std::size_t first = sectors_held(ImageKind::raw).end;
    const std::size_t last = sectors_held(ImageKind::d88).end;
    for (std::size_t k = first; k < last; ++k) {
        // Looked up for each sector, as D88 puts a header before each sector's data and the data
        // is therefore not contiguous.
        const std::size_t at = sector_data_offset(ImageKind::d88, k);
        const std::uint8_t* data = d88.data() + at;
        if (std::memcmp(data, kEmpty.data(), kSectorSize) == 0) continue;
        ++sectors;
        for (std::size_t i = 0; i < kSectorSize; ++i) {
            if (data[i] == kEmptySectorByte) continue;
            add_fault(
                check, [&] { return byte_fault(d88_place(at + i), data[i], kEmptySectorByte); }, 1);
        }
    }
    check.differing_sectors = sectors;
    check.summary = printed("%llu of ", static_cast<unsigned long long>(sectors)) +
                    counted(last - first, "sector") + (sectors == 1 ? " holds" : " hold") +
                    " other bytes than " + hex_byte(kEmptySectorByte);
    return check;
}

}  // namespace zolvane
