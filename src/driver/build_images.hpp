// One whole run of the tool: read "zolvane.bin", convert and patch it, and
// write the tape and disk images, each closed and reported before the next.
#pragma once

namespace zolvane {

inline constexpr const char* kProgramFileName = "zolvane.bin";
inline constexpr const char* kPatchFileName = "patch.bin";
inline constexpr const char* kLoaderFileName = "loader.bin";
inline constexpr const char* kTapeFileName = "zolvane2.p6";
inline constexpr const char* kRawDiskFileName = "zolvane.dsk";
inline constexpr const char* kD88FileName = "zolvane.d88";

// Returns 0 once every output is written, closed and reported. On a failure
// it prints that failure's line and ends the process with status 1 instead.
int build_images();

}  // namespace zolvane
