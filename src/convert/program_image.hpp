// The program image as every image is made from it: read from the start of
// "zolvane.bin" into the working storage, and its text screen finished
// before the patch file is laid over it.
#pragma once

#include <cstdio>

#include "layout/working_storage.hpp"

namespace zolvane {

// Reads at most the image's 20,487 bytes from `in`, an open binary stream at
// its start, into `image`; a shorter file leaves zeros behind its end, an
// empty one an image of zeros. Gives false if a read failed.
bool load_program_image(std::FILE* in, ProgramImage& image);

// The text screen converted to the target machine's codes and given its
// final layout: convert_screen, then rearrange_screen.
void finish_text_screen(ProgramImage& image);

}  // namespace zolvane
