// A fault of a view read back, in words for a person, without the file's
// name, which the caller puts before them.
#pragma once

#include <string>

#include "screen/read_view.hpp"

namespace zolvane {

// "row 7, column 9: '€' (U+20AC) is no character of the screen; the
// screen's characters are ASCII, ¥, ‾ and half-width katakana"
std::string view_error_words(const ViewError& error);

}  // namespace zolvane
