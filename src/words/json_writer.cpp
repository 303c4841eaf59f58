/*
 * Builds JSON by appending to one string, while a stack of the containers still open decides
 * commas, line breaks and indentation. A caller opens an object or array, announces each member or
 * element, then writes its value or opens a nested container, and closes them innermost first. The
 * value functions add no separator, so a value not announced would run into the one before it. The
 * text is never read back, so emptying it between values does no harm as long as the stack is
 * kept.
 */
#include "words/json_writer.hpp"

#include <cstdio>
#include <optional>

namespace zolvane {

namespace {

void new_line(JsonText& json, std::size_t indent) {
    json.text += '\n';
    json.text.append(indent, ' ');
}

// Before a member or an element: the comma after the one before it, then
// the line it starts, if it starts one, or the space after the comma.
void next(JsonText& json, std::optional<std::size_t> indent = std::nullopt) {
    bool first = true;
    bool one_line = false;
    if (!json.open.empty()) {
        first = json.open.back().empty;
        one_line = json.open.back().layout == JsonLayout::one_line;
        if (!first) json.text += ',';
        // Cleared for the first member as well, so that the second gets its comma and close()
        // knows there is something inside.
        json.open.back().empty = false;
    }
    if (indent) {
        new_line(json, *indent);
    } else if (!one_line) {
        // The stack already counts the container being filled: a member of the outermost object
        // goes 2 spaces in, one of an object inside it 4.
        new_line(json, 2 * json.open.size());
    } else if (!first) {
        json.text += ' ';
    }
}

// A member's name, and what stands between it and its value.
void name_of(JsonText& json, std::string_view name) {
    json.text += json_string(name);
    json.text += ": ";
}

void open(JsonText& json, char bracket, JsonLayout layout) {
    json.text += bracket;
    json.open.push_back({layout, true});
}

void close(JsonText& json, char bracket) {
    // Copied because pop_back() destroys the entry; something must be open here. After the pop the
    // size is the parent's depth, so with one container still open the bracket goes 2 spaces in.
    // An empty container gets no line break and reads {} or [].
    const JsonOpen closed = json.open.back();
    json.open.pop_back();
    if (!closed.empty && closed.layout == JsonLayout::lines) {
        new_line(json, 2 * json.open.size());
    }
    json.text += bracket;
}

// The length of the valid UTF-8 sequence at the start of `rest`, or 0.
std::size_t utf8_length(std::string_view rest) {
    // The cast keeps bytes from 0x80 up from comparing as negative where char is signed. `rest`
    // must hold at least one byte.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(rest[i]); };
    const unsigned first = byte(0);
    std::size_t length = 0;
    unsigned low = 0x80;
    unsigned high = 0xBF;
    if (first < 0x80) return 1;
    // 0xC0 and 0xC1 could only start overlong forms, so they fall through to 0, as do the
    // continuation bytes 0x80-0xBF.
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
    // Must come before the reads below, which would otherwise run past the end of a sequence cut
    // short.
    if (rest.size() < length) return 0;
    // Only the second byte has a narrowed range: E0 80 80 fails here because 0x80 is below 0xA0.
    if (byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    }
    return length;
}

// Where a name's bytes stand in words and in JSON alike.
enum class Escapes { json, words };

std::string escaped(std::string_view value, Escapes escapes) {
    std::string text;
    for (std::size_t i = 0; i < value.size();) {
        const auto c = static_cast<unsigned char>(value[i]);
        // In words, '"' and '\' pass this test by and are copied unchanged as one-byte sequences
        // further down.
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
            if (length == 0) {
                // Only one byte is skipped, so decoding resumes at the very next one: E2 82 41
                // gives two replacement characters and then "A".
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

}  // namespace

void open_object(JsonText& json, JsonLayout layout) {
    open(json, '{', layout);
}

void close_object(JsonText& json) {
    close(json, '}');
}

void open_array(JsonText& json, JsonLayout layout) {
    open(json, '[', layout);
}

void close_array(JsonText& json) {
    close(json, ']');
}

void member(JsonText& json, std::string_view name) {
    next(json);
    name_of(json, name);
}

void element(JsonText& json) {
    next(json);
}

void member_on_new_line(JsonText& json, std::string_view name, std::size_t indent) {
    next(json, indent);
    name_of(json, name);
}

void element_on_new_line(JsonText& json, std::size_t indent) {
    next(json, indent);
}

void string_value(JsonText& json, std::string_view value) {
    json.text += json_string(value);
}

void number_value(JsonText& json, std::uint64_t value) {
    json.text += std::to_string(value);
}

void bool_value(JsonText& json, bool value) {
    json.text += value ? "true" : "false";
}

void null_value(JsonText& json) {
    json.text += "null";
}

std::string json_string(std::string_view value) {
    return '"' + escaped(value, Escapes::json) + '"';
}

std::string shown_name(std::string_view value) {
    return escaped(value, Escapes::words);
}

}  // namespace zolvane
