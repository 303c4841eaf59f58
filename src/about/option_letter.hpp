// How every program quotes an option letter it does not know: the whole
// character, so that a usage error names what the user typed rather than
// the first byte of it.
#pragma once

#include <cstddef>
#include <string_view>

namespace zolvane {

// Takes the letters of a cluster of short options (not empty); gives the
// letter at its start, with the bytes that continue it where it is a
// character of more than one byte in UTF-8.
inline std::string_view option_letter_at(std::string_view cluster) {
    std::size_t length = 1;
    if (static_cast<unsigned char>(cluster[0]) >= 0xC0) {
        while (length < cluster.size() && length < 4 &&
               (static_cast<unsigned char>(cluster[length]) & 0xC0) == 0x80) {
            ++length;
        }
    }
    return cluster.substr(0, length);
}

}  // namespace zolvane
