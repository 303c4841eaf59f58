// What the tool would say of the files the checks look at, in its words,
// for the findings that tell what a run here would stop at.
#pragma once

#include <string>

namespace zolvane {

// "NAME is the same file as OTHER": the tool would write NAME onto OTHER.
std::string same_file_words(const char* name, const char* other);

}  // namespace zolvane
