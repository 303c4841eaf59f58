// zolvane-patch make: the patch records that make zolvane-images write
// IMAGE again, from the payload differences between IMAGE and the image
// the run's inputs make; or that make its screen the one TEXT shows, a
// view of it as zolvane-verify --screen prints it.
#pragma once

#include <optional>
#include <string>

#include "screen/screen_view.hpp"

namespace zolvane {

struct MakeRequest {
    std::string image;               // IMAGE, or TEXT where `view` is given
    std::optional<ScreenView> view;  // TEXT's view: a name ending in .txt
    std::string output;              // -o FILE; empty for standard output
    bool fresh = false;              // the records alone, from the screen with no patch
    bool undo = false;               // --undo: records that undo the patch file's are meant
    bool output_was_closed = false;  // descriptor 1, before the guard opened /dev/null on it
};

// Exit status as diff has it: 0 the records reproduce IMAGE whole, 1 they
// were made but differences outside the payload remain, 2 nothing could be
// made and nothing was written. Records that would undo the present patch
// file's are refused (2), unless `undo`: from an IMAGE or TEXT older than
// zolvane.bin or patch.bin, at bytes that a record of patch.bin writes.
int make_patch_records(const MakeRequest& request);

}  // namespace zolvane
