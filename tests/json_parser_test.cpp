// The tests' JSON parser is strict: it takes what RFC 8259 allows and
// refuses what a lenient reader would let a faulty JSON writer get away with.
#include <gtest/gtest.h>

#include "support/json.hpp"

namespace zolvane {
namespace {

using test::Json;

TEST(JsonParser, ReadsValues) {
    const Json json = test::parse_json(
        " {\"a\": [1, -0, 2.5e1, true, false, null], \"b\": {\"\": \"x\\u00e9\\ud83d\\ude00"
        "\\\"\\\\\\/\\n\"}, \"c\": 174768} ");
    EXPECT_EQ(json["a"].array.size(), 6u);
    EXPECT_EQ(json["a"][0].as_int(), 1);
    EXPECT_FALSE(json["a"][2].integer);
    EXPECT_EQ(json["a"][2].number, 25.0);
    EXPECT_TRUE(json["a"][3].boolean);
    EXPECT_EQ(json["a"][5].kind, Json::Kind::null);
    EXPECT_EQ(json["b"][""].as_string(), "x\xC3\xA9\xF0\x9F\x98\x80\"\\/\n");
    EXPECT_EQ(json["c"].as_int(), 174'768);
    EXPECT_EQ(test::parse_json("\"\xE2\x80\xBE\"").as_string(), "\xE2\x80\xBE");

    // One name in objects side by side or one inside the other is no duplicate.
    const Json names = test::parse_json(R"([{"a": 1}, {"a": {"a": 2}, "b": 3}, {"a": 4}])");
    EXPECT_EQ(names[1]["a"]["a"].as_int(), 2);
    EXPECT_EQ(names[2]["a"].as_int(), 4);
    EXPECT_EQ(test::parse_json("-9007199254740993").kind, Json::Kind::number);
    EXPECT_FALSE(test::parse_json("18446744073709551616").integer);
}

TEST(JsonParser, RefusesWhatIsNotJson) {
    const char* const bad[] = {
        "",
        "{\"a\": 1,}",                                    // trailing comma
        "[1 2]",                                          // missing comma
        "{\"a\": 1, \"a\": 2}",                           // duplicate name
        "[{\"a\": 1}, {\"b\": {}, \"a\": 2, \"a\": 3}]",  // in a later object
        "{\"a\": {\"b\": 1, \"b\": 2}}",                  // in an inner object
        "{a: 1}",                                         // unquoted name
        "01",                                             // leading zero
        "1.",                                             // no fraction digits
        "-",                                              //
        "+1",                                             //
        "\"a\nb\"",                                       // a control character in a string
        "\"\\x41\"",                                      // no such escape
        "\"\\ud800\"",                                    // lone high surrogate
        "\"\\udc00\"",                                    // lone low surrogate
        "\"\xC2\"",                                       // cut UTF-8
        "\"\xC0\xAF\"",                                   // overlong UTF-8
        "\"\xED\xA0\x80\"",                               // a surrogate in UTF-8
        "\"\xFF\"",                                       //
        "\"\xF4\x90\x80\x80\"",                           // beyond U+10FFFF
        "{} {}",                                          // text after the value
        "tru",                                            //
        "[",                                              //
        "\"abc",                                          //
        "nul",                                            //
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_THROW(test::parse_json(text), test::JsonError);
    }
}

}  // namespace
}  // namespace zolvane
