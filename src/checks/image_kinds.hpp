// The three images that zolvane-images writes and the inputs it makes them
// from, as the checks know them.
#pragma once

#include <array>
#include <cstddef>

#include "io/file_names.hpp"
#include "layout/working_storage.hpp"
#include "media/d88_image.hpp"
#include "media/tape_image.hpp"

namespace zolvane {

enum class ImageKind { tape, raw, d88 };

struct ImageFile {
    ImageKind kind;
    const char* name;
    std::size_t size;
};

// In the order the tool writes them; the index is the ImageKind's.
inline constexpr std::array<ImageFile, 3> kImageFiles = {{
    {ImageKind::tape, kTapeFileName, kTapeImageSize},
    {ImageKind::raw, kRawDiskFileName, kRawDiskSize},
    {ImageKind::d88, kD88FileName, kD88ImageSize},
}};
static_assert(kImageFiles[static_cast<std::size_t>(ImageKind::tape)].kind == ImageKind::tape &&
              kImageFiles[static_cast<std::size_t>(ImageKind::raw)].kind == ImageKind::raw &&
              kImageFiles[static_cast<std::size_t>(ImageKind::d88)].kind == ImageKind::d88);

inline constexpr std::array<const char*, 3> kInputNames = {kProgramFileName, kPatchFileName,
                                                           kLoaderFileName};

constexpr const ImageFile& image_file_of(ImageKind kind) {
    return kImageFiles[static_cast<std::size_t>(kind)];
}

}  // namespace zolvane
