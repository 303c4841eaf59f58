// Converts the text screen, cell by cell, from the program image's character
// codes and attributes to the target machine's.
#pragma once

#include <cstdint>

#include "convert/code_table.hpp"
#include "layout/working_storage.hpp"

namespace zolvane {

struct ConvertedCell {
    std::uint8_t code;
    std::uint8_t attribute;
};

// The codes whose target code changes letter case (bit 5) when bit 7 of the
// cell's attribute is set.
constexpr bool in_toggle_set(std::uint8_t code) {
    return code <= 0x1A || (code >= 0x81 && code <= 0x9C) || (code >= 0x9E && code <= 0xB0) ||
           (code >= 0xB2 && code <= 0xB4) || code == 0xB6 || code == 0xB7 || code == 0xBA ||
           code == 0xBB || code == 0xBE;
}

inline constexpr unsigned kAttributeAlwaysSet = 0x08;
inline constexpr unsigned kAttributeToggle = 0x80;
inline constexpr unsigned kCaseBit = 0x20;

// Old attribute bit `from` moved to bit `to`.
constexpr unsigned moved_bit(unsigned value, unsigned from, unsigned to) {
    return ((value >> from) & 1u) << to;
}

// One cell: the new code comes from the table, case-toggled for the toggle
// set; the new attribute takes six old bits at new places, bit 3 always set
// and bit 7 from the table entry's flag. Old attribute bits 3 and 7 are not
// carried.
constexpr ConvertedCell convert_cell(std::uint8_t code, std::uint8_t attribute) {
    const std::uint32_t entry = kCodeTable[code];
    const unsigned old = attribute;
    const unsigned new_attribute = moved_bit(old, 5, 0) | moved_bit(old, 6, 1) |
                                   moved_bit(old, 4, 2) | kAttributeAlwaysSet |
                                   moved_bit(old, 1, 4) | moved_bit(old, 2, 5) |
                                   moved_bit(old, 0, 6) | ((entry & kFlagBit) != 0 ? 0x80u : 0u);
    unsigned new_code = entry & kCodeMask;
    if ((old & kAttributeToggle) != 0 && in_toggle_set(code)) new_code ^= kCaseBit;
    return {static_cast<std::uint8_t>(new_code), static_cast<std::uint8_t>(new_attribute)};
}

// Rewrites all 1,024 cells of `screen` in place, each as convert_cell
// converts it. On entry and on return the screen holds the codes first and
// the attributes 1,024 bytes later.
void convert_screen(TextScreen screen);

namespace convert_checks {

constexpr int toggle_set_size() {
    int size = 0;
    for (unsigned code = 0; code < 256; ++code)
        size += in_toggle_set(static_cast<std::uint8_t>(code));
    return size;
}
static_assert(toggle_set_size() == 82);

}  // namespace convert_checks

}  // namespace zolvane
