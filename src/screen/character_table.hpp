// The screen's characters: the one table of the character each target code
// is shown as, read both ways. JIS X 0201 as the target prints it: ASCII
// 0x20-0x7E but YEN SIGN for 0x5C and OVERLINE for 0x7E, the half-width
// katakana U+FF61-U+FF9F for 0xA1-0xDF, and MIDDLE DOT for every other
// code, which has no character of its own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace zolvane {

inline constexpr char32_t kMiddleDot = 0x00B7;

namespace character_table_detail {

constexpr std::array<char32_t, 256> make_table() {
    std::array<char32_t, 256> table{};
    for (std::size_t code = 0; code < table.size(); ++code) {
        char32_t character = kMiddleDot;
        if (code == 0x5C) {
            character = 0x00A5;  // YEN SIGN
        } else if (code == 0x7E) {
            character = 0x203E;  // OVERLINE
        } else if (code >= 0x20 && code <= 0x7E) {
            character = static_cast<char32_t>(code);
        } else if (code >= 0xA1 && code <= 0xDF) {
            character = static_cast<char32_t>(0xFF61 + (code - 0xA1));  // HALFWIDTH KATAKANA
        }
        table[code] = character;
    }
    return table;
}

// Each character but the middle dot stands for one code alone, so that
// reading a character back gives the code it was printed for.
constexpr bool characters_are_unique(const std::array<char32_t, 256>& table) {
    for (std::size_t a = 0; a < table.size(); ++a) {
        for (std::size_t b = a + 1; b < table.size(); ++b) {
            if (table[a] == table[b] && table[a] != kMiddleDot) return false;
        }
    }
    return true;
}

}  // namespace character_table_detail

// The character of each code, by code.
inline constexpr std::array<char32_t, 256> kScreenCharacters = character_table_detail::make_table();

static_assert(kScreenCharacters[0x00] == kMiddleDot && kScreenCharacters[0x1F] == kMiddleDot);
static_assert(kScreenCharacters[0x20] == U' ' && kScreenCharacters[0x41] == U'A' &&
              kScreenCharacters[0x5B] == U'[' && kScreenCharacters[0x5D] == U']' &&
              kScreenCharacters[0x7D] == U'}');
static_assert(kScreenCharacters[0x5C] == U'\u00A5' && kScreenCharacters[0x7E] == U'\u203E');
static_assert(kScreenCharacters[0x7F] == kMiddleDot && kScreenCharacters[0xA0] == kMiddleDot);
static_assert(kScreenCharacters[0xA1] == U'\uFF61' && kScreenCharacters[0xB1] == U'\uFF71' &&
              kScreenCharacters[0xDF] == U'\uFF9F');
static_assert(kScreenCharacters[0xE0] == kMiddleDot && kScreenCharacters[0xFF] == kMiddleDot);
static_assert(character_table_detail::characters_are_unique(kScreenCharacters));

// Whether code `code` has a character of its own.
constexpr bool has_character(std::uint8_t code) {
    return kScreenCharacters[code] != kMiddleDot;
}

// The code that `character` stands for; none for a character the screen
// never shows, and none for the middle dot, which stands for many.
constexpr std::optional<std::uint8_t> code_of_character(char32_t character) {
    if (character == kMiddleDot) return std::nullopt;
    for (std::size_t code = 0; code < kScreenCharacters.size(); ++code) {
        if (kScreenCharacters[code] == character) return static_cast<std::uint8_t>(code);
    }
    return std::nullopt;
}
static_assert(code_of_character(U'A') == 0x41 && code_of_character(U'\u00A5') == 0x5C &&
              !code_of_character(U'\\') && !code_of_character(U'~') &&
              !code_of_character(kMiddleDot));

}  // namespace zolvane
