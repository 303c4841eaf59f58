/*
 * Builds the two messages for a bad patch record and returns them without printing, leaving it to
 * the caller where they are said.
 */
#include "patcher/record_words.hpp"

#include "patcher/words.hpp"

namespace zolvane {

std::string does_not_fit_words(long long offset, const std::string& name) {
    return formatted("patch record at byte %lld of %s does not fit the image", offset,
                     name.c_str());
}

std::string cut_short_words(long long offset, const std::string& name) {
    return formatted("patch record at byte %lld of %s is cut short", offset, name.c_str());
}

}  // namespace zolvane
