// Whether an image file is the one its inputs make.
#pragma once

#include <bitset>
#include <cstdint>
#include <span>

#include "checks/report.hpp"
#include "layout/working_storage.hpp"
#include "media/image_formats.hpp"

namespace zolvane {

// Compares `held`, the first bytes of an image file of `size` bytes, with
// `made`, the image that the inputs make, byte by byte. Passes when they are
// the same; a D88 image's write-protect flag of 0x10 counts as the same,
// since the flag is the medium's, not its contents. Otherwise its summary
// gives the differing bytes and, for the disks, sectors (the D88 image's
// header apart), with the sectors as ranges ("track 10, records 1-3") and
// the size where it differs; it lists the first differences by place.
Check compare_with_made(ImageKind kind, std::span<const std::uint8_t> held, std::uint64_t size,
                        std::span<const std::uint8_t> made);

// Whether the payload of `image`, a whole file of `kind` of the tool's
// size, as a reader finds its sectors, differs from the one in `made` in a
// sector found once: what zolvane-patch make turns into records.
bool payload_differs_as_read(ImageKind kind, std::span<const std::uint8_t> image,
                             std::span<const std::uint8_t> made);

// The payload bytes of `image` and `made` as payload_differs_as_read()
// compares them that differ, counted into `at_written` where `written`
// (by image offset) marks the byte, else into `elsewhere`.
void count_payload_differences(ImageKind kind, std::span<const std::uint8_t> image,
                               std::span<const std::uint8_t> made,
                               const std::bitset<kProgramImageSize>& written,
                               std::uint64_t& at_written, std::uint64_t& elsewhere);

// "track 10, records 1-3; tracks 12-39", at most `listed` of them and a
// count of the rest.
std::string sector_range_words(const std::vector<RecordRange>& ranges, std::size_t listed);

}  // namespace zolvane
