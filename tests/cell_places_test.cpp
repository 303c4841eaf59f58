// Where a cell of the screen lies in each image, worked out by hand from
// the layouts: the screen is payload 0x4800-0x4FFF, the attributes first;
// payload byte p is in disk sector 16 + p / 256; the tape puts the payload
// behind its 16-byte header, the raw image sector k at k * 256, the D88
// image sector k at 688 + k * 272 behind a 16-byte sector header.
#include "screen/cell_places.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>

namespace zolvane {
namespace {

struct Byte {
    std::size_t payload;
    std::size_t tape;
    std::size_t raw;
    std::size_t d88;
    int track;
    int record;
    std::size_t byte;
};

void expect_place(const ScreenBytePlace& got, const Byte& want) {
    EXPECT_EQ(got.payload_offset, want.payload);
    EXPECT_EQ(got.images[0].kind, ImageKind::tape);
    EXPECT_EQ(got.images[0].file_offset, want.tape);
    EXPECT_FALSE(got.images[0].disk);
    EXPECT_EQ(got.images[1].kind, ImageKind::raw);
    EXPECT_EQ(got.images[1].file_offset, want.raw);
    EXPECT_EQ(got.images[2].kind, ImageKind::d88);
    EXPECT_EQ(got.images[2].file_offset, want.d88);
    for (const std::size_t disk : {std::size_t{1}, std::size_t{2}}) {
        ASSERT_TRUE(got.images[disk].disk);
        EXPECT_EQ(got.images[disk].disk->track, want.track);
        EXPECT_EQ(got.images[disk].disk->record, want.record);
        EXPECT_EQ(got.images[disk].disk->byte, want.byte);
    }
}

TEST(CellPlaces, CharacterAndAttributeInEveryImage) {
    struct Case {
        std::size_t cell;
        std::size_t row;
        std::size_t column;
        Byte character;
        Byte attribute;
    };
    const Case cases[] = {
        // Payload 0x4C00 is sector 92 (track 5, record 13); 0x4800 sector 88.
        {0,
         0,
         0,
         {0x4C00, 19'472, 23'552, 25'728, 5, 13, 0},
         {0x4800, 18'448, 22'528, 24'640, 5, 9, 0}},
        {255,
         6,
         15,
         {0x4CFF, 19'727, 23'807, 25'983, 5, 13, 255},
         {0x48FF, 18'703, 22'783, 24'895, 5, 9, 255}},
        // The next sector: records 14 and 10.
        {256,
         6,
         16,
         {0x4D00, 19'728, 23'808, 26'000, 5, 14, 0},
         {0x4900, 18'704, 22'784, 24'912, 5, 10, 0}},
        {300,
         7,
         20,
         {0x4D2C, 19'772, 23'852, 26'044, 5, 14, 44},
         {0x492C, 18'748, 22'828, 24'956, 5, 10, 44}},
        {1'023,
         25,
         23,
         {0x4FFF, 20'495, 24'575, 26'799, 5, 16, 255},
         {0x4BFF, 19'471, 23'551, 25'711, 5, 12, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        const auto places = cell_places(c.cell);
        ASSERT_TRUE(places);
        EXPECT_EQ(places->cell, c.cell);
        EXPECT_EQ(places->row, c.row);
        EXPECT_EQ(places->column, c.column);
        {
            SCOPED_TRACE("character");
            expect_place(places->character, c.character);
        }
        {
            SCOPED_TRACE("attribute");
            expect_place(places->attribute, c.attribute);
        }
        EXPECT_EQ(cell_at(c.row, c.column), c.cell);
    }
    EXPECT_FALSE(cell_places(1'024));
}

TEST(CellPlaces, CellsByRowAndColumn) {
    EXPECT_EQ(cell_at(0, 39), 39u);
    EXPECT_EQ(cell_at(1, 0), 40u);
    EXPECT_EQ(cell_at(24, 39), 999u);
    EXPECT_EQ(cell_at(25, 0), 1'000u);
    EXPECT_EQ(cell_at(0, 40), std::nullopt);
    EXPECT_EQ(cell_at(25, 24), std::nullopt);
    EXPECT_EQ(cell_at(26, 0), std::nullopt);
}

}  // namespace
}  // namespace zolvane
