#include "checks/tool_words.hpp"

#include "checks/text.hpp"

namespace zolvane {

std::string patch_does_not_fit_words(long long offset, const char* name) {
    return printed("patch record at byte %lld of %s does not fit the image", offset, name);
}

std::string patch_cut_short_words(long long offset, const char* name) {
    return printed("patch record at byte %lld of %s is cut short", offset, name);
}

std::string same_file_words(const char* name, const char* other) {
    return printed("%s is the same file as %s", name, other);
}

}  // namespace zolvane
