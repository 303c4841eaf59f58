// The fixed names of the run's files, all relative to the current directory.
#pragma once

namespace zolvane {

inline constexpr const char* kProgramFileName = "zolvane.bin";
inline constexpr const char* kPatchFileName = "patch.bin";
inline constexpr const char* kLoaderFileName = "loader.bin";
inline constexpr const char* kTapeFileName = "zolvane2.p6";
inline constexpr const char* kRawDiskFileName = "zolvane.dsk";
inline constexpr const char* kD88FileName = "zolvane.d88";

}  // namespace zolvane
