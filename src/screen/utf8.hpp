// UTF-8, the encoding of the screen's text views: a character written, and
// one read from the start of some bytes, which must be well formed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace zolvane {

// Appends `character` (at most U+10FFFF, no surrogate) in UTF-8.
void append_utf8(std::string& text, char32_t character);

struct Utf8Character {
    char32_t character;
    std::size_t length;  // its bytes, 1-4
};

// The character that `bytes` start with; none where they start with no
// well-formed UTF-8 sequence (a stray continuation byte, a sequence cut
// short, an overlong form, a surrogate, a code point past U+10FFFF).
// `bytes` must not be empty.
std::optional<Utf8Character> read_utf8(std::span<const std::uint8_t> bytes);

}  // namespace zolvane
