#include "words/json_writer.hpp"

#include <optional>

#include "words/shown_name.hpp"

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

}  // namespace zolvane
