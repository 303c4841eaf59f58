// zolvane-verify --screen: the finished text screen that a file holds.
#pragma once

#include <string>
#include <vector>

#include "checks/screen.hpp"
#include "media/image_formats.hpp"
#include "words/diagnostic.hpp"

namespace zolvane {

// The image whose screen is shown where no file is named: the first the
// tool writes (the tape image).
inline constexpr const char* kScreenFileName = kImageFormats.front().file_name;

struct ScreenShown {
    int status;                      // 0 shown; 1 the patch file is bad; 2 it could not be shown
    std::string text;                // the screen, for standard output; empty where it is not shown
    std::vector<Diagnostic> errors;  // why not, for standard error: none where it is shown
};

// The screen held in `file` (by default kScreenFileName), which is one of
// the images, told by its name's ending (.p6, .dsk, .d88) or else by its size;
// or a program image (.bin), whose screen is made with "patch.bin" beside
// it, as zolvane-images would make it.
ScreenShown show_screen(const std::string& file, ScreenView view);

}  // namespace zolvane
