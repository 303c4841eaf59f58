// The output of an image that is made from another output as read back
// from its file (the D88 image from the raw image), not from memory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>

#include "media/image_formats.hpp"

namespace zolvane {

// Reads back `written_name`, the file of `format.written_from`, and writes to `out` the
// image of `format` made from it, in one write. The file must hold exactly
// `written`, the image the run wrote there, and then `made`, the image of
// `format` made from `written`, is that image. When it does not, `out` gets
// the bytes that hold each full block that came (all the disk's when the
// disk is full), and the run fails with "cannot open NAME for reading",
// "cannot read NAME", "disk full" or "NAME changed before it was read back".
void write_read_back_output(std::FILE* out, const ImageFormat& format, const char* written_name,
                            std::span<const std::uint8_t> written,
                            std::span<const std::uint8_t> made);

}  // namespace zolvane
