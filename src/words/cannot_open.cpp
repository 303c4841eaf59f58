#include "words/cannot_open.hpp"

#include "io/input_file.hpp"

namespace zolvane {

std::string cannot_open_words(const std::string& name, int reason) {
    return "cannot open " + name + " for reading: " + reason_words(reason);
}

}  // namespace zolvane
