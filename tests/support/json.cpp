/*
 * Parses JSON text through a callback that keeps a stack of name sets, one for each object still
 * open, and throws on a name its object already has.
 */
#include "support/json.hpp"

#include <set>
#include <vector>

namespace zolvane::test {

nlohmann::json parse_json(const std::string& text) {
    using nlohmann::json;
    // The names of each object open at the moment, innermost last.
    std::vector<std::set<std::string>> names;
    const json::parser_callback_t refuse_duplicates =
        [&names](int /*depth*/, json::parse_event_t event, json& parsed) {
            if (event == json::parse_event_t::object_start) names.emplace_back();
            if (event == json::parse_event_t::object_end) names.pop_back();
            // Only the innermost set is asked, so {"a":{"a":1}} passes, while {"a":1,"a":2} throws
            // at the second key.
            if (event == json::parse_event_t::key &&
                !names.back().insert(parsed.get<std::string>()).second) {
                throw json::other_error::create(
                    501, "duplicate name \"" + parsed.get<std::string>() + "\"", &parsed);
            }
            return true;
        };
    return json::parse(text, refuse_duplicates);
}

}  // namespace zolvane::test
