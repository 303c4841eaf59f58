// Lines of output made by hand in a room of fixed size: text, and numbers
// in decimal or upper-case hexadecimal, without printf's formats, which
// took most of the time of a long listing. Lines bound for a stream are
// held until they fill half the room, then written to it together, each
// whole; a line longer than the room goes out in pieces as it fills.
#pragma once

#include <array>
#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace zolvane {

inline constexpr std::size_t kLineRoom = 4096;

struct LineOut {
    // Where the line goes; none for words made into a string
    // (line_string()), which keep at most the room's bytes.
    std::FILE* stream = nullptr;
    std::size_t size = 0;
    std::array<char, kLineRoom> bytes{};
};

// Writes what `line` holds to its stream and empties it. A failure stays
// in the stream's error indicator, for ferror() to tell.
void put_all(LineOut& line);

// Ends a line, or the piece of one that goes out whole: what `line` holds
// is written once it fills half the room. put_all() writes the rest.
inline void put_line(LineOut& line) {
    if (line.size >= kLineRoom / 2) put_all(line);
}

// What `line` holds, as a string.
std::string line_string(const LineOut& line);

// Adds `text` where it does not fit the room.
void add_beyond_room(LineOut& line, std::string_view text);

inline void add(LineOut& line, std::string_view text) {
    if (text.size() > line.bytes.size() - line.size) {
        add_beyond_room(line, text);
        return;
    }
    std::memcpy(line.bytes.data() + line.size, text.data(), text.size());
    line.size += text.size();
}

inline void add(LineOut& line, char c) {
    add(line, std::string_view(&c, 1));
}

// The most digits of a decimal std::uint64_t.
inline constexpr std::size_t kMostDigits = 20;

// Writing in place, for a piece of a line whose length has a bound:
// room_for() gives where `size` (at most kLineRoom) more bytes go, once
// what the room holds is written out if they would not fit; the piece is
// written there with copied() and decimal_at(), each giving where it
// ends, and written_to() takes that end. For a line bound for a stream.
inline char* room_for(LineOut& line, std::size_t size) {
    if (size > line.bytes.size() - line.size) put_all(line);
    return line.bytes.data() + line.size;
}

inline void written_to(LineOut& line, const char* end) {
    line.size = static_cast<std::size_t>(end - line.bytes.data());
}

inline char* copied(char* to, std::string_view text) {
    std::memcpy(to, text.data(), text.size());
    return to + text.size();
}

// `value` in decimal at `to`, which has room for kMostDigits.
inline char* decimal_at(char* to, std::uint64_t value) {
    if constexpr (std::endian::native == std::endian::little) {
        if (value < 100'000'000) {
            // The eight digits of `value`, leading zeros and all, worked out
            // side by side in the lanes of one 64-bit word, its first digit
            // in the lowest byte: in 32-bit lanes its first four digits and
            // its last four, then in 16-bit lanes the pairs of those, then
            // in bytes the digits of the pairs. Each lane is shifted and
            // multiplied so that its quotient (x / 100 as x * 10486 >> 20,
            // x / 10 as x * 103 >> 10, exact in their ranges) stays in it.
            const auto v = static_cast<std::uint32_t>(value);
            const std::uint64_t fours = v / 10'000 | std::uint64_t{v % 10'000} << 32;
            const std::uint64_t hundreds = (fours * 10'486 >> 20) & 0x0000'007F'0000'007F;
            const std::uint64_t pairs =
                (fours << 16) + hundreds * (std::uint64_t{1} - (std::uint64_t{100} << 16));
            const std::uint64_t tens = (pairs * 103 >> 10) & 0x000F'000F'000F'000F;
            const std::uint64_t digits =
                (pairs << 8) + tens * (std::uint64_t{1} - (std::uint64_t{10} << 8));
            // The leading zeros are the low zero bytes; 0 keeps its one.
            const int zeros = digits == 0 ? 7 : std::countr_zero(digits) / 8;
            const std::uint64_t text = (digits + 0x3030'3030'3030'3030) >> (8 * zeros);
            std::memcpy(to, &text, sizeof text);
            return to + 8 - zeros;
        }
    }
    // In 32 bits where it fits, where its digits cost less.
    return value <= UINT32_MAX
               ? std::to_chars(to, to + kMostDigits, static_cast<std::uint32_t>(value)).ptr
               : std::to_chars(to, to + kMostDigits, value).ptr;
}

// A number's digits, made once for a line that gives it more than once.
struct Decimal {
    std::array<char, kMostDigits> digits{};
    std::size_t size = 0;
};

inline Decimal decimal_of(std::uint64_t value) {
    Decimal decimal;
    decimal.size =
        static_cast<std::size_t>(decimal_at(decimal.digits.data(), value) - decimal.digits.data());
    return decimal;
}

// `decimal` at `to`, which has room for kMostDigits: they are copied
// whole, and the digits alone kept.
inline char* copied(char* to, const Decimal& decimal) {
    std::memcpy(to, decimal.digits.data(), kMostDigits);
    return to + decimal.size;
}

// Adds `value` in decimal where the room may not hold it.
void add_decimal_beyond_room(LineOut& line, std::uint64_t value);

// "%llu"
inline void add_decimal(LineOut& line, std::uint64_t value) {
    if (line.bytes.size() - line.size < kMostDigits) {
        add_decimal_beyond_room(line, value);
        return;
    }
    written_to(line, decimal_at(line.bytes.data() + line.size, value));
}

// "%0*X": `value` in upper-case hexadecimal, at least `digits` digits,
// leading zeros to make them up.
void add_hex(LineOut& line, std::uint64_t value, int digits);

// "0x%04X"
inline void add_hex4(LineOut& line, std::uint64_t value) {
    add(line, "0x");
    add_hex(line, value, 4);
}

}  // namespace zolvane
