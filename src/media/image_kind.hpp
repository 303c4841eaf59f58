// The three images, each with its file's name and size and the fixed fields
// its file starts with. One kind for every program that reads or writes them.
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "io/file_names.hpp"
#include "layout/working_storage.hpp"
#include "media/d88_format.hpp"
#include "media/field_table.hpp"
#include "media/raw_format.hpp"
#include "media/tape_format.hpp"

namespace zolvane {

enum class ImageKind { tape, raw, d88 };

struct ImageFormat {
    ImageKind kind;
    const char* file_name;
    std::size_t size;
    std::span<const Field> fields;  // from the file's first byte on
};

// In the order the tool writes them; the index is the ImageKind's.
inline constexpr std::array<ImageFormat, 3> kImageFormats = {{
    {ImageKind::tape, kTapeFileName, kTapeImageSize, kTapeHeaderFields},
    {ImageKind::raw, kRawDiskFileName, kRawDiskSize, kBootTrackFields},
    {ImageKind::d88, kD88FileName, kD88ImageSize, kD88HeaderFields},
}};
static_assert(kImageFormats[0].kind == ImageKind::tape && kImageFormats[1].kind == ImageKind::raw &&
              kImageFormats[2].kind == ImageKind::d88);

constexpr const ImageFormat& image_format(ImageKind kind) {
    return kImageFormats[static_cast<std::size_t>(kind)];
}

}  // namespace zolvane
