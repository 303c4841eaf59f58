// What zolvane-patch takes as an input.
#pragma once

#include "io/input_file.hpp"

namespace zolvane {

// Regular files only: the patch file and the images are read to their
// size, and a FIFO or a device may never end. The verifier takes the same.
inline constexpr InputTypes kPatcherInputTypes = InputTypes::regular_files;

}  // namespace zolvane
