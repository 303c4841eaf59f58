/*
 * Turns a code point into UTF-8 bytes and back, one character at a time. The writer chooses the
 * length by the size of the code point and checks nothing; the reader chooses it by the lead byte,
 * then checks the code point it has put together.
 */
#include "screen/utf8.hpp"

namespace zolvane {

void append_utf8(std::string& text, char32_t character) {
    const auto put = [&text](std::uint32_t byte) { text += static_cast<char>(byte); };
    const auto point = static_cast<std::uint32_t>(character);
    if (point < 0x80) {
        put(point);
    } else if (point < 0x800) {
        put(0xC0 | (point >> 6));
        put(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        // U+FF71 becomes 0xEF 0xBD 0xB1: its top 4 bits, then twice 6 bits.
        put(0xE0 | (point >> 12));
        put(0x80 | ((point >> 6) & 0x3F));
        put(0x80 | (point & 0x3F));
    } else {
        put(0xF0 | (point >> 18));
        put(0x80 | ((point >> 12) & 0x3F));
        put(0x80 | ((point >> 6) & 0x3F));
        put(0x80 | (point & 0x3F));
    }
}

std::optional<Utf8Character> read_utf8(std::span<const std::uint8_t> bytes) {
    const std::uint8_t lead = bytes[0];
    if (lead < 0x80) return Utf8Character{lead, 1};
    std::size_t length = 0;
    std::uint32_t point = 0;
    std::uint32_t least = 0;  // the smallest code point of that length: no overlong forms
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        point = lead & 0x1Fu;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        point = lead & 0x0Fu;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        point = lead & 0x07u;
        least = 0x10000;
    } else {
        return std::nullopt;  // a continuation byte, or a lead byte UTF-8 never uses
    }
    // Checked before the loop, which reads up to bytes[length - 1].
    if (bytes.size() < length) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        if ((bytes[i] & 0xC0) != 0x80) return std::nullopt;
        point = (point << 6) | (bytes[i] & 0x3Fu);
    }
    // 0xE0 0x80 0x80 gives 0, below the 0x800 that three bytes start from; 0xED 0xA0 0x80 gives
    // the surrogate 0xD800.
    if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
        return std::nullopt;
    }
    return Utf8Character{static_cast<char32_t>(point), length};
}

}  // namespace zolvane
