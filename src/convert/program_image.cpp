#include "convert/program_image.hpp"

#include <algorithm>
#include <cstddef>

#include "convert/convert_screen.hpp"
#include "convert/rearrange_screen.hpp"

namespace zolvane {

bool load_program_image(std::FILE* in, ProgramImage& image) {
    const std::size_t got = std::fread(image.data(), 1, image.size(), in);
    if (got < image.size() && std::ferror(in) != 0) return false;
    // Only the bytes the file did not give are cleared: the same image as
    // one cleared whole before the read.
    std::fill(image.begin() + static_cast<std::ptrdiff_t>(got), image.end(), std::uint8_t{0});
    return true;
}

void finish_text_screen(ProgramImage& image) {
    convert_screen(text_screen_of(image));
    rearrange_screen(text_screen_of(image));
}

}  // namespace zolvane
