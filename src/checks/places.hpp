// The place of a file offset in each image: what lies there by the image's
// layout, with its words ("byte 5042 (track 1, record 1, sector header, R)").
#pragma once

#include <cstdint>
#include <string>

#include "checks/report.hpp"
#include "media/image_formats.hpp"

namespace zolvane {

FindingPlace image_place(ImageKind kind, std::uint64_t offset);

// The place where a file of `size` bytes ends, for a size that is not the
// image's: the first byte missing, or the first one too many.
FindingPlace end_place(std::uint64_t size, std::uint64_t image_size);

// "byte 5042 (track 1, record 1, sector header, R)"; empty for the file as
// a whole.
std::string place_words(const FindingPlace& place);

}  // namespace zolvane
