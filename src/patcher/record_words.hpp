// What zolvane-patch says of a bad record of a patch file, in the words
// the tool says it with.
#pragma once

#include <string>

namespace zolvane {

// "patch record at byte OFFSET of NAME does not fit the image", and
// "... is cut short": `offset` is where the record starts, counted from 0.
std::string does_not_fit_words(long long offset, const std::string& name);
std::string cut_short_words(long long offset, const std::string& name);

}  // namespace zolvane
