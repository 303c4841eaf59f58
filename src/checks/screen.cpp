#include "checks/screen.hpp"

#include <algorithm>

#include "media/image_places.hpp"

namespace zolvane {

std::optional<FinishedScreen> screen_of(ImageKind kind, std::span<const std::uint8_t> bytes) {
    // Sector by sector: the screen starts a sector of the payload, and each
    // sector of it lies whole in every image.
    static_assert(kTextScreenPayloadOffset % kSectorSize == 0 &&
                  kTextScreenSize % kSectorSize == 0);
    FinishedScreen screen;
    for (std::size_t done = 0; done < screen.size(); done += kSectorSize) {
        const std::size_t at = payload_file_offset(kind, kTextScreenPayloadOffset + done);
        if (bytes.size() < at + kSectorSize) return std::nullopt;
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), kSectorSize,
                    screen.begin() + static_cast<std::ptrdiff_t>(done));
    }
    return screen;
}

FinishedScreen screen_of(const ProgramImage& image) {
    FinishedScreen screen;
    std::copy_n(image.begin() + kTextScreenImageOffset, screen.size(), screen.begin());
    return screen;
}

}  // namespace zolvane
