// What the tool would say of the files the checks look at, in its words,
// for the findings that tell what a run here would stop at.
#pragma once

#include <string>

namespace zolvane {

// "patch record at byte OFFSET of NAME does not fit the image", and
// "... is cut short": `offset` is where the record starts, counted from 0.
std::string patch_does_not_fit_words(long long offset, const char* name);
std::string patch_cut_short_words(long long offset, const char* name);

// "NAME is the same file as OTHER": the tool would write NAME onto OTHER.
std::string same_file_words(const char* name, const char* other);

}  // namespace zolvane
