// The last output of a run: the D88 image, made from the raw image as read
// back from its file.
#pragma once

#include <cstdio>

#include "layout/working_storage.hpp"
#include "media/d88_image.hpp"

namespace zolvane {

// Reads `raw_name` back and writes to `out` the D88 image made from it, in
// one write. The file must hold exactly `written`, the raw image the run
// wrote, and then `made`, the D88 image made from `written`, is that image.
// When it does not, `out` gets the header and a record for each full
// block that came (all 640 when the disk is full), and the run fails with
// "cannot open RAW for reading", "cannot read RAW", "disk full" or "RAW
// changed before it was read back".
void write_d88_output(std::FILE* out, const char* raw_name, RawDiskView written,
                      const D88Image& made);

}  // namespace zolvane
