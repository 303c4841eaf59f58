// A JSON text written as it goes, indented two spaces a level, with every
// string escaped and made valid UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zolvane {

struct JsonText {
    std::string text;
    std::vector<bool> empty;  // for each open object or array: nothing in it yet
};

// An object or array: opened, then its members, then closed.
void open_object(JsonText& json);
void close_object(JsonText& json);
void open_array(JsonText& json);
void close_array(JsonText& json);

// A member's name in an object; its value follows.
void member(JsonText& json, std::string_view name);
// The next element of an array; its value follows.
void element(JsonText& json);

void string_value(JsonText& json, std::string_view value);
void number_value(JsonText& json, std::uint64_t value);
void bool_value(JsonText& json, bool value);
void null_value(JsonText& json);

// `value` as a JSON string, quotes included: the escapes for '"', '\' and
// the control characters, and U+FFFD for every byte that is not part of
// valid UTF-8.
std::string json_string(std::string_view value);

// `value`, a name, as the words show it on a line of their own: the control
// characters escaped as in a JSON string ("\n", "\t", "\u001B") and U+FFFD
// itself for every byte that is not part of valid UTF-8; nothing else
// changed, '"' and '\' included.
std::string shown_name(std::string_view value);

}  // namespace zolvane
