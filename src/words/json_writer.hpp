// A JSON text written as it goes, with every string escaped and made valid
// UTF-8: indented two spaces a level, or an object or array on one line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zolvane {

// How an object or array lays out what it holds: each member or element on
// a line of its own, two spaces further in than the object, and the closing
// bracket on a line of its own; or all on the line, ", " between them.
enum class JsonLayout : std::uint8_t { lines, one_line };

struct JsonOpen {
    JsonLayout layout = JsonLayout::lines;
    bool empty = true;  // nothing in it yet
};

// The text so far, which a writer that streams may take and clear between
// values; the objects and arrays still open.
struct JsonText {
    std::string text;
    std::vector<JsonOpen> open;
};

// An object or array: opened, then its members, then closed.
void open_object(JsonText& json, JsonLayout layout = JsonLayout::lines);
void close_object(JsonText& json);
void open_array(JsonText& json, JsonLayout layout = JsonLayout::lines);
void close_array(JsonText& json);

// A member's name in an object; its value follows.
void member(JsonText& json, std::string_view name);
// The next element of an array; its value follows.
void element(JsonText& json);

// The same in a one-line object or array, starting a new line `indent`
// spaces in: for a long element, or to break a line of members.
void member_on_new_line(JsonText& json, std::string_view name, std::size_t indent);
void element_on_new_line(JsonText& json, std::size_t indent);

void string_value(JsonText& json, std::string_view value);
void number_value(JsonText& json, std::uint64_t value);
void bool_value(JsonText& json, bool value);
void null_value(JsonText& json);

// `value` as a JSON string, quotes included: the escapes for '"', '\' and
// the control characters, and U+FFFD for every byte that is not part of
// valid UTF-8.
std::string json_string(std::string_view value);

}  // namespace zolvane
