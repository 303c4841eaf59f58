// One whole run of the tool: read "zolvane.bin", convert and patch it, and
// write the tape and disk images, each closed and reported before the next.
#pragma once

namespace zolvane {

// Returns 0 once every output is written, closed and reported. On a failure
// it prints that failure's line and ends the process with status 1 instead.
int build_images();

}  // namespace zolvane
