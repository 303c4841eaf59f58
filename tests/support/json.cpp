#include "support/json.hpp"

#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

namespace zolvane::test {

namespace {

using nlohmann::json;

// Deeper than anything the verifier writes; the tree below is made by
// recursion.
constexpr int kMaxDepth = 100;

Json tree(const json& value) {
    Json made;
    switch (value.type()) {
        case json::value_t::null:
            break;
        case json::value_t::boolean:
            made.kind = Json::Kind::boolean;
            made.boolean = value.get<bool>();
            break;
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float:
            made.kind = Json::Kind::number;
            made.number = value.get<double>();
            // Whole numbers beyond a double's exact integers are read as
            // numbers only, as they are by most readers.
            made.integer = !value.is_number_float() && std::fabs(made.number) < 9e15;
            if (made.integer) made.integral = value.get<std::int64_t>();
            break;
        case json::value_t::string:
            made.kind = Json::Kind::string;
            made.string = value.get<std::string>();
            break;
        case json::value_t::array:
            made.kind = Json::Kind::array;
            for (const json& element : value) made.array.push_back(tree(element));
            break;
        case json::value_t::object:
            made.kind = Json::Kind::object;
            for (const auto& [name, member] : value.items()) made.object[name] = tree(member);
            break;
        default:
            throw JsonError("no JSON value");
    }
    return made;
}

}  // namespace

const Json& Json::operator[](const std::string& name) const {
    if (kind != Kind::object) throw JsonError("not an object, looking for \"" + name + "\"");
    const auto found = object.find(name);
    if (found == object.end()) throw JsonError("no member \"" + name + "\"");
    return found->second;
}

const Json& Json::operator[](std::size_t index) const {
    if (kind != Kind::array || index >= array.size()) {
        throw JsonError("no element " + std::to_string(index));
    }
    return array[index];
}

bool Json::has(const std::string& name) const {
    return kind == Kind::object && object.count(name) != 0;
}

std::int64_t Json::as_int() const {
    if (kind != Kind::number || !integer) throw JsonError("not an integer");
    return integral;
}

const std::string& Json::as_string() const {
    if (kind != Kind::string) throw JsonError("not a string");
    return string;
}

Json parse_json(const std::string& text) {
    // nlohmann/json keeps the last of two members of one name; the names of
    // each open object are kept here to refuse the second.
    std::vector<std::set<std::string>> names;
    const json::parser_callback_t refuse_duplicates = [&names](int depth, json::parse_event_t event,
                                                               json& parsed) {
        if (depth > kMaxDepth) throw JsonError("nested too deep");
        if (event == json::parse_event_t::object_start) names.emplace_back();
        if (event == json::parse_event_t::object_end) names.pop_back();
        if (event == json::parse_event_t::key &&
            !names.back().insert(parsed.get<std::string>()).second) {
            throw JsonError("duplicate name \"" + parsed.get<std::string>() + "\"");
        }
        return true;
    };
    try {
        return tree(json::parse(text, refuse_duplicates));
    } catch (const json::exception& error) {
        throw JsonError(error.what());
    }
}

}  // namespace zolvane::test
