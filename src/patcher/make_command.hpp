// zolvane-patch make: the patch records that make zolvane-images write
// IMAGE again, from the payload differences between IMAGE and the image
// the run's inputs make.
#pragma once

#include <string>

namespace zolvane {

struct MakeRequest {
    std::string image;
    std::string output;              // -o FILE; empty for standard output
    bool fresh = false;              // the records alone, from the screen with no patch
    bool output_was_closed = false;  // descriptor 1, before the guard opened /dev/null on it
};

// Exit status as diff has it: 0 the records reproduce IMAGE whole, 1 they
// were made but differences outside the payload remain, 2 nothing could be
// made and nothing was written.
int make_patch_records(const MakeRequest& request);

}  // namespace zolvane
