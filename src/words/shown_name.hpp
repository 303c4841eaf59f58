// A name, or any text the companions quote, shown on one line and in
// valid UTF-8, in their words and in their JSON alike.
#pragma once

#include <string>
#include <string_view>

namespace zolvane {

// Where a name's bytes stand: in words, or in a JSON string.
enum class Escapes { json, words };

// `value` with the control characters escaped as in a JSON string ("\n",
// "\t", "\u001B") and every byte that is not part of valid UTF-8 made
// U+FFFD; in JSON also '"' and '\\' escaped, and U+FFFD written "\uFFFD".
std::string escaped(std::string_view value, Escapes escapes);

// `value`, a name, as the words show it on a line of their own: escaped()
// for words, U+FFFD itself for a byte that is not UTF-8; nothing else
// changed, '"' and '\\' included.
std::string shown_name(std::string_view value);

}  // namespace zolvane
