#include "media/image_read_back.hpp"

#include <algorithm>
#include <cstdio>

namespace zolvane {

ReadBack read_back_image(const char* name, std::span<const std::uint8_t> written,
                         ReadBackSectors& sectors) {
    std::FILE* in = std::fopen(name, "rb");
    if (in == nullptr) return {ReadBackOutcome::cannot_open, 0};
    const std::size_t got = std::fread(sectors.data(), 1, sectors.size(), in);
    const bool read_failed = std::ferror(in) != 0;
    std::fclose(in);  // read only: nothing of it is lost on a failed close

    const std::size_t blocks = std::min(got / kSectorSize, std::size_t{kDiskSectors});
    if (got == sectors.size()) return {ReadBackOutcome::disk_full, blocks};
    if (read_failed) return {ReadBackOutcome::read_error, blocks};
    // Unequal lengths are unequal: a longer file is changed too.
    if (!std::ranges::equal(written, std::span(sectors).first(got))) {
        return {ReadBackOutcome::changed, blocks};
    }
    return {ReadBackOutcome::as_written, blocks};
}

}  // namespace zolvane
