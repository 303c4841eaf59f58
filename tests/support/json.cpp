#include "support/json.hpp"

#include <cmath>
#include <cstdlib>

namespace zolvane::test {

namespace {

struct Parser {
    const std::string& text;
    std::size_t at = 0;
    int depth = 0;

    [[noreturn]] void fail(const std::string& what) const {
        throw JsonError(what + " at offset " + std::to_string(at));
    }

    bool at_end() const { return at >= text.size(); }
    char peek() const { return at_end() ? '\0' : text[at]; }

    void skip_space() {
        while (!at_end() &&
               (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) {
            ++at;
        }
    }

    void expect(char c) {
        if (peek() != c) fail(std::string("expected '") + c + "'");
        ++at;
    }

    void literal(const char* word) {
        for (const char* p = word; *p != '\0'; ++p) expect(*p);
    }

    Json value() {
        if (++depth > 100) fail("nested too deep");
        skip_space();
        Json json;
        switch (peek()) {
            case '{':
                json = object();
                break;
            case '[':
                json = array();
                break;
            case '"':
                json.kind = Json::Kind::string;
                json.string = string();
                break;
            case 't':
                literal("true");
                json.kind = Json::Kind::boolean;
                json.boolean = true;
                break;
            case 'f':
                literal("false");
                json.kind = Json::Kind::boolean;
                break;
            case 'n':
                literal("null");
                break;
            default:
                json = number();
        }
        skip_space();
        --depth;
        return json;
    }

    Json object() {
        Json json;
        json.kind = Json::Kind::object;
        expect('{');
        skip_space();
        if (peek() == '}') {
            ++at;
            return json;
        }
        for (;;) {
            skip_space();
            const std::size_t name_at = at;
            std::string name = string();
            skip_space();
            expect(':');
            Json member = value();
            if (!json.object.emplace(std::move(name), std::move(member)).second) {
                at = name_at;
                fail("duplicate name");
            }
            if (peek() == '}') {
                ++at;
                return json;
            }
            expect(',');
        }
    }

    Json array() {
        Json json;
        json.kind = Json::Kind::array;
        expect('[');
        skip_space();
        if (peek() == ']') {
            ++at;
            return json;
        }
        for (;;) {
            json.array.push_back(value());
            if (peek() == ']') {
                ++at;
                return json;
            }
            expect(',');
        }
    }

    unsigned hex4() {
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = peek();
            unsigned digit = 0;
            if (c >= '0' && c <= '9') {
                digit = static_cast<unsigned>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                digit = static_cast<unsigned>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                digit = static_cast<unsigned>(c - 'A' + 10);
            } else {
                fail("bad \\u escape");
            }
            value = value * 16 + digit;
            ++at;
        }
        return value;
    }

    static void append_utf8(std::string& out, unsigned point) {
        if (point < 0x80) {
            out += static_cast<char>(point);
        } else if (point < 0x800) {
            out += static_cast<char>(0xC0 | (point >> 6));
            out += static_cast<char>(0x80 | (point & 0x3F));
        } else if (point < 0x10000) {
            out += static_cast<char>(0xE0 | (point >> 12));
            out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (point & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (point >> 18));
            out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (point & 0x3F));
        }
    }

    // One UTF-8 sequence, checked as strictly as the standard asks.
    void utf8(std::string& out) {
        const auto byte = [&](std::size_t i) {
            return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0u;
        };
        const unsigned first = byte(0);
        std::size_t length = 0;
        unsigned low = 0x80;
        unsigned high = 0xBF;
        if (first >= 0xC2 && first <= 0xDF) {
            length = 2;
        } else if (first >= 0xE0 && first <= 0xEF) {
            length = 3;
            if (first == 0xE0) low = 0xA0;
            if (first == 0xED) high = 0x9F;
        } else if (first >= 0xF0 && first <= 0xF4) {
            length = 4;
            if (first == 0xF0) low = 0x90;
            if (first == 0xF4) high = 0x8F;
        } else {
            fail("invalid UTF-8");
        }
        if (byte(1) < low || byte(1) > high) fail("invalid UTF-8");
        for (std::size_t i = 2; i < length; ++i) {
            if (byte(i) < 0x80 || byte(i) > 0xBF) fail("invalid UTF-8");
        }
        out.append(text, at, length);
        at += length;
    }

    std::string string() {
        expect('"');
        std::string out;
        for (;;) {
            if (at_end()) fail("unterminated string");
            const auto c = static_cast<unsigned char>(text[at]);
            if (c == '"') {
                ++at;
                return out;
            }
            if (c < 0x20) fail("control character in a string");
            if (c >= 0x80) {
                utf8(out);
                continue;
            }
            ++at;
            if (c != '\\') {
                out += static_cast<char>(c);
                continue;
            }
            const char escape = peek();
            ++at;
            switch (escape) {
                case '"':
                case '\\':
                case '/':
                    out += escape;
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    unsigned point = hex4();
                    if (point >= 0xDC00 && point <= 0xDFFF) fail("lone low surrogate");
                    if (point >= 0xD800 && point <= 0xDBFF) {
                        expect('\\');
                        expect('u');
                        const unsigned low = hex4();
                        if (low < 0xDC00 || low > 0xDFFF) fail("lone high surrogate");
                        point = 0x10000 + ((point - 0xD800) << 10) + (low - 0xDC00);
                    }
                    append_utf8(out, point);
                    break;
                }
                default:
                    --at;
                    fail("bad escape");
            }
        }
    }

    Json number() {
        const std::size_t start = at;
        bool integer = true;
        if (peek() == '-') ++at;
        if (peek() == '0') {
            ++at;
        } else if (peek() >= '1' && peek() <= '9') {
            while (peek() >= '0' && peek() <= '9') ++at;
        } else {
            fail("unexpected character");
        }
        if (peek() == '.') {
            integer = false;
            ++at;
            if (!(peek() >= '0' && peek() <= '9')) fail("digit expected");
            while (peek() >= '0' && peek() <= '9') ++at;
        }
        if (peek() == 'e' || peek() == 'E') {
            integer = false;
            ++at;
            if (peek() == '+' || peek() == '-') ++at;
            if (!(peek() >= '0' && peek() <= '9')) fail("digit expected");
            while (peek() >= '0' && peek() <= '9') ++at;
        }
        const std::string digits = text.substr(start, at - start);
        Json json;
        json.kind = Json::Kind::number;
        json.number = std::strtod(digits.c_str(), nullptr);
        json.integer = integer && std::fabs(json.number) < 9e15;
        if (json.integer) json.integral = std::strtoll(digits.c_str(), nullptr, 10);
        return json;
    }
};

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
    Parser parser{text};
    Json json = parser.value();
    if (!parser.at_end()) parser.fail("text after the value");
    return json;
}

}  // namespace zolvane::test
