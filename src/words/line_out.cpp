#include "words/line_out.hpp"

#include <charconv>

namespace zolvane {

void put_all(LineOut& line) {
    if (line.stream != nullptr && line.size > 0) {
        // A short count is in the stream's error indicator as well.
        static_cast<void>(std::fwrite(line.bytes.data(), 1, line.size, line.stream));
    }
    line.size = 0;
}

std::string line_string(const LineOut& line) {
    return {line.bytes.data(), line.size};
}

void add_beyond_room(LineOut& line, std::string_view text) {
    if (line.stream == nullptr) {
        text = text.substr(0, line.bytes.size() - line.size);
    } else {
        put_all(line);
        if (text.size() > line.bytes.size()) {
            static_cast<void>(std::fwrite(text.data(), 1, text.size(), line.stream));
            return;
        }
    }
    std::memcpy(line.bytes.data() + line.size, text.data(), text.size());
    line.size += text.size();
}

void add_decimal_beyond_room(LineOut& line, std::uint64_t value) {
    std::array<char, kMostDigits> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    add(line, std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
}

void add_hex(LineOut& line, std::uint64_t value, int digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::array<char, 16> text{};
    std::size_t first = text.size();
    do {
        text[--first] = kDigits[value & 0x0F];
        value >>= 4;
    } while (value != 0);
    while (first > 0 && text.size() - first < static_cast<std::size_t>(digits)) text[--first] = '0';
    add(line, std::string_view(text.data() + first, text.size() - first));
}

}  // namespace zolvane
