#include "convert/convert_screen.hpp"

#include <array>

namespace zolvane {

namespace {

// convert_cell split in two: what the old code decides and what the old
// attribute decides, each tabled at compile time from convert_cell itself,
// so that a cell costs two table reads and four logic operations instead of
// a bit move per attribute bit and a range test per code.
//
// Both tables hold parts of a cell's result in 32 bits: the new code in
// bits 0-7, the new attribute in bits 8-15, and in bits 16-23 the case bit
// where it is to be inverted. A cell is the two parts or-ed, with the case
// bit inverted in the code where both parts carry it.
constexpr unsigned kAttributeShift = 8;
constexpr unsigned kToggleShift = 16;
constexpr unsigned kNewFlagBit = 0x80;  // bit 7 of the new attribute

using CellParts = std::array<std::uint32_t, 256>;

// By old code: the new code while old bit 7 is clear, the flag in the new
// attribute, and the case bit if old bit 7 inverts it (the toggle set).
constexpr CellParts make_code_parts() {
    CellParts parts{};
    for (unsigned code = 0; code < parts.size(); ++code) {
        const auto old_code = static_cast<std::uint8_t>(code);
        const ConvertedCell plain = convert_cell(old_code, 0x00);
        const ConvertedCell toggled = convert_cell(old_code, kAttributeToggle);
        parts[code] =
            plain.code | (std::uint32_t{plain.attribute} & kNewFlagBit) << kAttributeShift |
            std::uint32_t{static_cast<std::uint8_t>(plain.code ^ toggled.code)} << kToggleShift;
    }
    return parts;
}

// By old attribute: the new attribute but its flag, as code 0x00, whose
// entry has no flag, gets it, and the case bit if old bit 7 is set.
constexpr CellParts make_attribute_parts() {
    CellParts parts{};
    for (unsigned attribute = 0; attribute < parts.size(); ++attribute) {
        const auto old_attribute = static_cast<std::uint8_t>(attribute);
        parts[attribute] = std::uint32_t{convert_cell(0x00, old_attribute).attribute}
                               << kAttributeShift |
                           moved_bit(attribute, 7, 5) << kToggleShift;
    }
    return parts;
}

constexpr CellParts kCodeParts = make_code_parts();
constexpr CellParts kAttributeParts = make_attribute_parts();

constexpr ConvertedCell convert_cell_by_tables(std::uint8_t code, std::uint8_t attribute) {
    const std::uint32_t by_code = kCodeParts[code];
    const std::uint32_t by_attribute = kAttributeParts[attribute];
    const std::uint32_t cell =
        (by_code | by_attribute) ^ ((by_code & by_attribute) >> kToggleShift);
    return {static_cast<std::uint8_t>(cell), static_cast<std::uint8_t>(cell >> kAttributeShift)};
}

// Every old code with every old attribute, in slices of codes, each small
// enough for a compiler's limit on the work of one constant expression.
constexpr bool tables_agree_with_convert_cell(unsigned first_code, unsigned last_code) {
    for (unsigned code = first_code; code <= last_code; ++code) {
        for (unsigned attribute = 0; attribute < 256; ++attribute) {
            const auto old_code = static_cast<std::uint8_t>(code);
            const auto old_attribute = static_cast<std::uint8_t>(attribute);
            const ConvertedCell expected = convert_cell(old_code, old_attribute);
            const ConvertedCell got = convert_cell_by_tables(old_code, old_attribute);
            if (got.code != expected.code || got.attribute != expected.attribute) return false;
        }
    }
    return true;
}
static_assert(tables_agree_with_convert_cell(0x00, 0x3F));
static_assert(tables_agree_with_convert_cell(0x40, 0x7F));
static_assert(tables_agree_with_convert_cell(0x80, 0xBF));
static_assert(tables_agree_with_convert_cell(0xC0, 0xFF));

}  // namespace

void convert_screen(TextScreen screen) {
    const auto codes = screen.first<kScreenCells>();
    const auto attributes = screen.last<kScreenCells>();
    for (std::size_t cell = 0; cell < kScreenCells; ++cell) {
        const ConvertedCell converted = convert_cell_by_tables(codes[cell], attributes[cell]);
        codes[cell] = converted.code;
        attributes[cell] = converted.attribute;
    }
}

}  // namespace zolvane
