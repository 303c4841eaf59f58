#include "convert/rearrange_screen.hpp"

#include <gtest/gtest.h>

#include <array>
#include <optional>

namespace zolvane {
namespace {

using Screen = std::array<std::uint8_t, kTextScreenSize>;

// Entry screen: characters first, attributes second, and no two cells of a
// row from 18 to 21 alike, so that every move shows.
Screen entry_screen() {
    Screen screen{};
    for (std::size_t cell = 0; cell < kScreenCells; ++cell) {
        screen[cell] = static_cast<std::uint8_t>(cell * 3 + 1);
        screen[kScreenCells + cell] = static_cast<std::uint8_t>(cell * 5 + 2);
    }
    return screen;
}

// Where a final cell's byte comes from, as a cell of the same area on entry,
// or a fixed value.
struct Source {
    std::size_t first_cell = 0, last_cell = 0;
    std::optional<std::uint8_t> fixed;
    std::size_t from_cell_offset = 0;  // entry cell = final cell + this
};

// clang-format off
constexpr Source kFinalAttributes[] = {
    {0, 39, 0x0F, 0},       // row 0: fixed
    {40, 79, 0x8F, 0},      // row 1: fixed
    {80, 719, {}, 0},       // rows 2-17 in place
    {720, 759, {}, 40},     // row 18: the former row 19
    {760, 799, {}, 80},     // row 19: the former row 21
    {800, 839, {}, 0},      // row 20 in place
    {840, 879, 0x00, 0},    // row 21 cleared
    {880, 1023, {}, 0},     // rows 22-24 and the cells behind them
};
constexpr Source kFinalCharacters[] = {
    {0, 719, {}, 0},        // rows 0-17 as converted
    {720, 759, {}, 40},
    {760, 799, {}, 80},
    {800, 839, {}, 0},
    {840, 879, 0x00, 0},
    {880, 1023, {}, 0},
};
// clang-format on

TEST(RearrangeScreen, NetResultByFinalPosition) {
    const Screen entry = entry_screen();
    Screen screen = entry;
    rearrange_screen(screen);

    // Attributes now come first (final offsets 0-1,023), characters second.
    struct Area {
        const char* name;
        std::span<const Source> sources;
        std::size_t final_base, entry_base;
    };
    const Area areas[] = {{"attributes", kFinalAttributes, 0, kScreenCells},
                          {"characters", kFinalCharacters, kScreenCells, 0}};
    for (const Area& area : areas) {
        for (const Source& source : area.sources) {
            for (std::size_t cell = source.first_cell; cell <= source.last_cell; ++cell) {
                const std::uint8_t expected =
                    source.fixed ? *source.fixed
                                 : entry[area.entry_base + cell + source.from_cell_offset];
                ASSERT_EQ(screen[area.final_base + cell], expected)
                    << area.name << " cell " << cell;
            }
        }
    }
}

// The former row 18 is gone from both areas; the former row 21 is there once.
TEST(RearrangeScreen, FormerRow18IsGoneAndRow21AppearsOnce) {
    const Screen entry = entry_screen();
    Screen screen = entry;
    rearrange_screen(screen);

    const auto row_at = [](const Screen& s, std::size_t base, std::size_t row) {
        return std::span<const std::uint8_t>(s).subspan(base + row * kScreenColumns,
                                                        kScreenColumns);
    };
    for (const std::size_t entry_base : {std::size_t{0}, kScreenCells}) {
        const std::size_t final_base = kScreenCells - entry_base;
        int row18_found = 0, row21_found = 0;
        for (std::size_t row = 0; row < 25; ++row) {
            const auto final_row = row_at(screen, final_base, row);
            row18_found += std::ranges::equal(final_row, row_at(entry, entry_base, 18));
            row21_found += std::ranges::equal(final_row, row_at(entry, entry_base, 21));
        }
        EXPECT_EQ(row18_found, 0) << "area at entry offset " << entry_base;
        EXPECT_EQ(row21_found, 1) << "area at entry offset " << entry_base;
    }
}

}  // namespace
}  // namespace zolvane
