#include "convert/convert_screen.hpp"

#include <gtest/gtest.h>

#include <array>

#include "support/files.hpp"

namespace zolvane {
namespace {

struct CellCase {
    std::uint8_t code, attribute;
    std::uint8_t new_code, new_attribute;
};

// clang-format off
constexpr CellCase kCellCases[] = {
    // code attr -> code attr
    {0x00, 0x00, 0x00, 0x08},  // what a short program image leaves: bit 3 is always set
    {0x00, 0x80, 0x20, 0x08},  // code 0 is in the toggle set; old bit 7 never reaches the attribute
    {0x00, 0xFF, 0x20, 0x7F},  // all six carried bits, no flag
    {0x20, 0xFF, 0x30, 0xFF},  // entry 0x130: flag sets bit 7, outside the toggle set
    {0x41, 0x08, 0x80, 0x08},  // old bit 3 is dropped
    {0x41, 0x80, 0x80, 0x08},  // entry 0x080 has no flag; 0x41 is not toggled
    {0xF0, 0x00, 0x00, 0x88},  // entry 0x100
    {0xCB, 0x00, 0xFD, 0x88},  // entry 0x1FD, the largest
    // Single old attribute bits on code 0x01 (entry 0x041).
    {0x01, 0x01, 0x41, 0x48},  // bit 0 -> 6
    {0x01, 0x02, 0x41, 0x18},  // bit 1 -> 4
    {0x01, 0x04, 0x41, 0x28},  // bit 2 -> 5
    {0x01, 0x08, 0x41, 0x08},  // bit 3 dropped
    {0x01, 0x10, 0x41, 0x0C},  // bit 4 -> 2
    {0x01, 0x20, 0x41, 0x09},  // bit 5 -> 0
    {0x01, 0x40, 0x41, 0x0A},  // bit 6 -> 1
    {0x01, 0x80, 0x61, 0x08},  // bit 7 toggles the case
    // The borders of the toggle set, each with old bit 7 set.
    {0x1A, 0x80, 0x7A, 0x08}, {0x1B, 0x80, 0x15, 0x08},
    {0x80, 0x80, 0x2B, 0x88}, {0x81, 0x80, 0xE1, 0x08},
    {0x9C, 0x80, 0x99, 0x08}, {0x9D, 0x80, 0xA2, 0x08}, {0x9E, 0x80, 0x87, 0x08},
    {0xB0, 0x80, 0xF1, 0x08}, {0xB1, 0x80, 0xA3, 0x08}, {0xB2, 0x80, 0x88, 0x08},
    {0xB4, 0x80, 0x86, 0x08}, {0xB5, 0x80, 0xA4, 0x08}, {0xB6, 0x80, 0x89, 0x08},
    {0xB7, 0x80, 0x8E, 0x08}, {0xB8, 0x80, 0xDF, 0x08}, {0xB9, 0x80, 0x2E, 0x08},
    {0xBA, 0x80, 0x8A, 0x08}, {0xBB, 0x80, 0x8F, 0x08}, {0xBC, 0x80, 0xDE, 0x08},
    {0xBD, 0x80, 0xA1, 0x08}, {0xBE, 0x80, 0x8B, 0x08}, {0xBF, 0x80, 0xB0, 0x08},
    // With bit 7 clear the entry's low byte stands.
    {0x1A, 0x00, 0x5A, 0x08}, {0x81, 0x00, 0xC1, 0x08}, {0xBE, 0x00, 0xAB, 0x08},
};
// clang-format on

TEST(ConvertScreen, CellsFollowTheTableTheBitMapAndTheToggleSet) {
    for (const CellCase& c : kCellCases) {
        SCOPED_TRACE(testing::Message() << std::hex << "code 0x" << int{c.code} << " attribute 0x"
                                        << int{c.attribute});
        const ConvertedCell converted = convert_cell(c.code, c.attribute);
        EXPECT_EQ(converted.code, c.new_code);
        EXPECT_EQ(converted.attribute, c.new_attribute);
    }
}

// Each cell takes its attribute from 1,024 bytes after its code, and the two
// results go back to the same two places.
TEST(ConvertScreen, ConvertsEveryCellInPlace) {
    std::array<std::uint8_t, kTextScreenSize> bytes{};
    const TextScreen screen(bytes);
    screen[0] = 0x01, screen[1024 + 0] = 0x80;
    screen[1] = 0x01, screen[1024 + 1] = 0x00;
    screen[1023] = 0x20, screen[1024 + 1023] = 0xFF;

    convert_screen(screen);

    EXPECT_EQ(screen[0], 0x61);
    EXPECT_EQ(screen[1024 + 0], 0x08);
    EXPECT_EQ(screen[1], 0x41);
    EXPECT_EQ(screen[1024 + 1], 0x08);
    EXPECT_EQ(screen[1023], 0x30);
    EXPECT_EQ(screen[1024 + 1023], 0xFF);
    for (std::size_t cell = 2; cell < 1023; ++cell) {
        ASSERT_EQ(screen[cell], 0x00) << cell;
        ASSERT_EQ(screen[1024 + cell], 0x08) << cell;
    }
}

// Every code of the table on one screen, four times: with old attribute 0x00
// and 0x80 (bit 7 clear and set, the case toggle), then 0x7F and 0xFF (all
// carried bits too). Cell 256 k + c holds code c. The 2,048 bytes (codes,
// then attributes) are left for the suite's script that checks their
// SHA-256 digest against the known answer for the whole table in
// tests/golden/code-table.sha256, made outside this code by
// tests/golden/code_table_digest.py, which holds the 256 entries of the
// target machine's published table, converts this screen by the bit map and
// the toggle set, and prints the digest. A deliberate change to the table
// is made in that script first and its new digest put there, never one
// copied from a failure message. Beside the digest, which names no cell,
// each code is checked to turn its case under old bit 7 exactly where the
// published table's toggle set, listed here in decimal, says it does.
TEST(ConvertScreen, EveryCodeWithEveryToggle) {
    constexpr std::uint8_t kAttributes[] = {0x00, 0x80, 0x7F, 0xFF};
    std::array<std::uint8_t, kTextScreenSize> bytes{};
    const TextScreen screen(bytes);
    for (std::size_t cell = 0; cell < kScreenCells; ++cell) {
        screen[cell] = static_cast<std::uint8_t>(cell % 256);
        screen[kScreenCells + cell] = kAttributes[cell / 256];
    }

    convert_screen(screen);

    for (unsigned code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        const bool listed = code <= 26 || (code >= 129 && code <= 156) ||
                            (code >= 158 && code <= 176) || (code >= 178 && code <= 180) ||
                            code == 182 || code == 183 || code == 186 || code == 187 || code == 190;
        const int turned = listed ? 0x20 : 0x00;
        EXPECT_EQ(screen[256 + code] ^ screen[code], turned);        // 0x80 against 0x00
        EXPECT_EQ(screen[768 + code] ^ screen[512 + code], turned);  // 0xFF against 0x7F
    }
    test::write_file(test::digested_dir("code-table") / "screen",
                     test::Bytes(bytes.begin(), bytes.end()));
}

}  // namespace
}  // namespace zolvane
