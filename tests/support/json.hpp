// The tests read the programs' JSON with nlohmann/json, which takes RFC 8259
// strictly (no trailing commas, leading zeros, bad escapes or bad UTF-8,
// nothing after the value). One thing it lets through silently is a name
// given twice in one object, keeping the last: the programs must not write
// that, so the parse here refuses it.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace zolvane::test {

// Parses `text` as one JSON value; throws nlohmann::json::exception at the
// first deviation, and at the second member of one name in an object.
nlohmann::json parse_json(const std::string& text);

}  // namespace zolvane::test
