/*
 * Copies text while escaping control characters and replacing bytes that are not UTF-8. One loop
 * handles newlines, tabs, other controls and JSON's special characters byte by byte; whatever is
 * left goes through a check that measures one whole sequence, which is then copied unchanged.
 */
#include "words/shown_name.hpp"

#include <cstddef>
#include <cstdio>

namespace zolvane {

namespace {

// The length of the valid UTF-8 sequence at the start of `rest`, or 0.
std::size_t utf8_length(std::string_view rest) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(rest[i]); };
    // `rest` must not be empty; escaped() calls this only while a byte is left.
    const unsigned first = byte(0);
    std::size_t length = 0;
    unsigned low = 0x80;
    unsigned high = 0xBF;
    if (first < 0x80) return 1;
    // C0 and C1 could only begin overlong forms of ASCII, so they get 0, as does a continuation
    // byte with no lead.
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        if (first == 0xE0) low = 0xA0;   // no overlong forms
        if (first == 0xED) high = 0x9F;  // no surrogates
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        if (first == 0xF0) low = 0x90;
        if (first == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
    } else {
        return 0;
    }
    // Must come before byte(1) is read: a sequence cut off by the end of the text gets 0.
    if (rest.size() < length) return 0;
    if (byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    }
    return length;
}

}  // namespace

std::string escaped(std::string_view value, Escapes escapes) {
    std::string text;
    for (std::size_t i = 0; i < value.size();) {
        const auto c = static_cast<unsigned char>(value[i]);
        if (escapes == Escapes::json && (c == '"' || c == '\\')) {
            text += '\\';
            text += static_cast<char>(c);
        } else if (c == '\n') {
            text += "\\n";
        } else if (c == '\t') {
            text += "\\t";
        } else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", c);
            text += escape;
        } else {
            const std::size_t length = utf8_length(value.substr(i));
            // Only one byte is passed over, so a valid character after a broken sequence survives:
            // E3 81 41 gives U+FFFD twice, then 'A'.
            if (length == 0) {
                text += escapes == Escapes::json ? "\\uFFFD" : "\xEF\xBF\xBD";
                ++i;
                continue;
            }
            text.append(value.substr(i, length));
            i += length;
            continue;
        }
        ++i;
    }
    return text;
}

std::string shown_name(std::string_view value) {
    return escaped(value, Escapes::words);
}

}  // namespace zolvane
