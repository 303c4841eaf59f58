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
#include "media/image_formats.hpp"
#include "media/image_places.hpp"
#include "media/sectors_read.hpp"

namespace zolvane {

// Beside bytes that differ, what a layout other than the tool's can hold:
// a sector of the disk missing or found twice, one found through another
// track table entry than its own, a sector of another disk, bytes after the
// image's end.
enum class DifferenceKind { differs, missing, twice, astray, other_disk, after_end };

// A difference outside the payload, gathered by its place: a header's
// field, or a run of sectors on one track.
struct OutsideDifference {
    // header, sector_header, or a sector's data (sector or sector_data: the
    // boot track's, or beyond the raw image, by the sector's place)
    Area area = Area::beyond;
    DifferenceKind difference = DifferenceKind::differs;
    const Field* field = nullptr;  // a header's field
    std::size_t first_offset = 0;  // the file offset of its first differing byte
    std::size_t bytes = 0;         // differing bytes in it
    int track = 0;                 // the sectors: track, first and last record
    int first_record = 0;
    int last_record = 0;
    int head = 0;  // a sector of another disk: its H and N
    int size_code = 0;
    std::size_t entry = 0;  // a sector astray: the track table entry it was found through
};

// How many places are named; the rest are counted.
inline constexpr std::size_t kListedPlaces = 10;

struct OutsideDifferences {
    std::array<OutsideDifference, kListedPlaces> listed{};
    std::size_t places = 0;  // all of them
    std::size_t bytes = 0;   // differing bytes outside the payload, all told
};

// Compares `image` with `made`, both whole images of `kind`, outside the
// payload. The D88 write-protect flag set (0x10) is no difference: a user
// sets it.
void find_outside_differences(ImageKind kind, std::span<const std::uint8_t> image,
                              std::span<const std::uint8_t> made, OutsideDifferences& found);

// The same for `image`, a file of `kind` whose sectors `read` found, laid
// out otherwise than the tool writes it: the header's fields before the
// D88 image's disk size (its size and track table are its layout), then each
// sector of the disk by its ID, wherever it lies: its header's fields after
// N and its data (the payload's apart), or that it is missing or found
// twice (the payload's apart: they are named with the payload); the
// sectors of the disk found through another track table entry than their
// own, which no reader takes, the sectors of another disk, the sectors of
// a raw image beyond the tool's (against its 0xFF fill), and the bytes
// after the image's end.
void find_outside_differences_as_read(ImageKind kind, std::span<const std::uint8_t> image,
                                      const SectorsFound& read, std::span<const std::uint8_t> made,
                                      OutsideDifferences& found);

}  // namespace zolvane
