#include "convert/rearrange_screen.hpp"

#include <algorithm>

namespace zolvane {

namespace {

using ScreenArea = std::span<std::uint8_t, kScreenCells>;
using Row = std::span<std::uint8_t, kScreenColumns>;

Row row_of(ScreenArea area, std::size_t row) {
    return area.subspan(row * kScreenColumns).first<kScreenColumns>();
}

// Row 18 takes row 19, row 19 takes row 21, row 21 is cleared; row 20 stays.
// The copies run in this order so that row 18 gets the former row 19.
void move_rows(ScreenArea area) {
    std::ranges::copy(row_of(area, 19), row_of(area, 18).begin());
    std::ranges::copy(row_of(area, 21), row_of(area, 19).begin());
    std::ranges::fill(row_of(area, 21), std::uint8_t{0});
}

}  // namespace

void rearrange_screen(TextScreen screen) {
    const ScreenArea characters = screen.first<kScreenCells>();
    const ScreenArea attributes = screen.last<kScreenCells>();

    std::ranges::fill(row_of(attributes, 0), kRow0Attribute);
    std::ranges::fill(row_of(attributes, 1), kRow1Attribute);
    move_rows(characters);
    move_rows(attributes);
    // Into the finished layout: the attributes first, the characters after.
    static_assert(finished_screen_offset(0, true) == kTextScreenPayloadOffset &&
                  finished_screen_offset(0, false) == kTextScreenPayloadOffset + kScreenCells);
    std::ranges::swap_ranges(characters, attributes);
}

}  // namespace zolvane
