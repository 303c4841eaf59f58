// The tests' JSON parse refuses a name given twice in one object, which
// nlohmann/json on its own takes silently, keeping the last.
#include <gtest/gtest.h>

#include "support/json.hpp"

namespace zolvane {
namespace {

TEST(JsonParser, RefusesANameTwiceInOneObject) {
    const char* const twice[] = {
        "{\"a\": 1, \"a\": 2}",
        "[{\"a\": 1}, {\"b\": {}, \"a\": 2, \"a\": 3}]",  // in a later object
        "{\"a\": {\"b\": 1, \"b\": 2}}",                  // in an inner object
        "{\"a\": {\"b\": 1}, \"c\": 2, \"a\": 3}",        // after an inner object ends
    };
    for (const char* text : twice) {
        SCOPED_TRACE(text);
        EXPECT_THROW(test::parse_json(text), nlohmann::json::exception);
    }
    // One name in objects side by side or one inside the other is no duplicate.
    const nlohmann::json names =
        test::parse_json(R"([{"a": 1}, {"a": {"a": 2}, "b": 3}, {"a": 4}])");
    EXPECT_EQ(names.at(1).at("a").at("a").get<int>(), 2);
    EXPECT_EQ(names.at(2).at("a").get<int>(), 4);
}

}  // namespace
}  // namespace zolvane
