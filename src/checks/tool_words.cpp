/*
 * Puts two names into one sentence; it compares no files itself.
 */
#include "checks/tool_words.hpp"

#include "words/printed.hpp"

namespace zolvane {

std::string same_file_words(const char* name, const char* other) {
    return printed("%s is the same file as %s", name, other);
}

}  // namespace zolvane
