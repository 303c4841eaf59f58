// The tests' JSON, read strictly (RFC 8259) by nlohmann/json: anything it
// accepts is JSON, and it rejects what a lenient reader lets through:
// trailing commas, leading zeros, control characters in strings, invalid
// UTF-8 and escapes, lone surrogates, duplicate names, anything after the
// value. The value is handed over as the plain tree below.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace zolvane::test {

struct Json {
    enum class Kind { null, boolean, number, string, array, object };
    Kind kind = Kind::null;
    bool boolean = false;
    double number = 0;
    bool integer = false;       // the number was written without fraction or exponent
    std::int64_t integral = 0;  // its value then
    std::string string;
    std::vector<Json> array;
    std::map<std::string, Json> object;

    // The member `name` of an object; throws if this is no object or has none.
    const Json& operator[](const std::string& name) const;
    // Element `index` of an array; throws if there is none.
    const Json& operator[](std::size_t index) const;
    bool has(const std::string& name) const;
    // The integer this is; throws if it is not an integer.
    std::int64_t as_int() const;
    // The string this is; throws if it is not a string.
    const std::string& as_string() const;
};

struct JsonError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Parses `text` as one JSON value, white space around it allowed; throws
// JsonError, naming the place, at the first deviation.
Json parse_json(const std::string& text);

}  // namespace zolvane::test
