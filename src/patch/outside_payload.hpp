// The differences between an image and the one the inputs make that lie
// outside the payload, where no patch record can reach: the tape's header,
// the boot track (made from the loader), the D88 image's header, its sector
// headers and the sectors beyond the raw image. Gathered by place: a header
// field, or a run of sectors on one track.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "media/field_table.hpp"
#include "media/image_kind.hpp"
#include "media/image_places.hpp"

namespace zolvane {

struct OutsidePlace {
    Holds holds = Holds::beyond;   // header, sector_header, boot_track or empty_sector
    const Field* field = nullptr;  // a header's field
    std::size_t first_offset = 0;  // the file offset of its first differing byte
    std::size_t bytes = 0;         // differing bytes in it
    int track = 0;                 // the sectors: track, first and last record
    int first_record = 0;
    int last_record = 0;
};

// How many places are named; the rest are counted.
inline constexpr std::size_t kListedPlaces = 10;

struct OutsideDifferences {
    std::array<OutsidePlace, kListedPlaces> listed{};
    std::size_t places = 0;  // all of them
    std::size_t bytes = 0;   // differing bytes outside the payload, all told
};

// Compares `image` with `made`, both whole images of `kind`, outside the
// payload. The D88 write-protect flag set (0x10) is no difference: a user
// sets it.
void find_outside_differences(ImageKind kind, std::span<const std::uint8_t> image,
                              std::span<const std::uint8_t> made, OutsideDifferences& found);

}  // namespace zolvane
