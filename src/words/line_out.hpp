// Lines of output made by hand in a room of fixed size: text, and numbers
// in decimal or upper-case hexadecimal, without printf's formats, which
// took most of the time of a long listing. Lines bound for a stream are
// held until they fill half the room, then written to it together, each
// whole; a line longer than the room goes out in pieces as it fills.
#pragma once

#include <array>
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

// Adds `value` in decimal where the room may not hold it.
void add_decimal_beyond_room(LineOut& line, std::uint64_t value);

// "%llu"
inline void add_decimal(LineOut& line, std::uint64_t value) {
    if (line.bytes.size() - line.size < kMostDigits) {
        add_decimal_beyond_room(line, value);
        return;
    }
    char* const start = line.bytes.data() + line.size;
    // In 32 bits where it fits, where its digits cost less.
    char* const end =
        value <= UINT32_MAX
            ? std::to_chars(start, start + kMostDigits, static_cast<std::uint32_t>(value)).ptr
            : std::to_chars(start, start + kMostDigits, value).ptr;
    line.size += static_cast<std::size_t>(end - start);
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
