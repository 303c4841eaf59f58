#include "media/image_places.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/run_tool.hpp"

namespace zolvane {
namespace {

// A field's place without its rule or value, so a table checked through rows says nothing about
// the bytes that the fields put in the file.
struct Row {
    const char* name;
    std::size_t offset;
    std::size_t length;
};

// The rows keep the fields' name pointers, not copies of the text, so they must not outlive the
// names.
std::vector<Row> rows_of(std::span<const Field> fields) {
    std::vector<Row> rows;
    for (const Field& field : fields) rows.push_back({field.name, field.offset, field.length});
    return rows;
}

// Order counts: row i is compared with field i. A wrong number of rows ends only this helper, and
// the calling test goes on to its next table.
void expect_rows(std::span<const Field> fields, const std::vector<Row>& want) {
    const std::vector<Row> got = rows_of(fields);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(want[i].name);
        // Compares the text, since equal names need not be the same pointer.
        EXPECT_STREQ(got[i].name, want[i].name);
        EXPECT_EQ(got[i].offset, want[i].offset);
        EXPECT_EQ(got[i].length, want[i].length);
    }
}

// Checks each kind's file name, its total size and the fields at its start. The fields need not
// reach the end of the file: what follows them is payload or, for D88, the sector records.
TEST(ImageFormats, FilesAndTheirFieldsAsTheFormatsLayThemOut) {
    EXPECT_STREQ(image_format(ImageKind::tape).file_name, "zolvane2.p6");
    EXPECT_STREQ(image_format(ImageKind::raw).file_name, "zolvane.dsk");
    EXPECT_STREQ(image_format(ImageKind::d88).file_name, "zolvane.d88");
    EXPECT_EQ(image_format(ImageKind::tape).size, 20'496u);  // 16 + 20,480
    EXPECT_EQ(image_format(ImageKind::raw).size, 24'576u);   // 96 sectors of 256
    EXPECT_EQ(image_format(ImageKind::d88).size, 174'768u);  // 688 + 640 * 272

    // Two fields share one name: the 4 letters at 10 and the 2 bytes behind them at 14. Together
    // they end at 16, where the payload begins.
    expect_rows(image_format(ImageKind::tape).fields,
                {{"header mark", 0, 10}, {"tape file name", 10, 4}, {"tape file name", 14, 2}});
    // The two fields end at 256 + 3,840 = 4,096, which is 16 sectors. The 20,480 bytes of payload
    // behind them make up the 24,576 of the file.
    expect_rows(image_format(ImageKind::raw).fields,
                {{"boot sector", 0, 256}, {"boot track", 256, 3'840}});
    expect_rows(image_format(ImageKind::d88).fields, {{"disk name", 0, 17},
                                                      {"reserved", 17, 9},
                                                      {"write protect", 26, 1},
                                                      {"media type", 27, 1},
                                                      {"disk size", 28, 4},
                                                      {"track table", 32, 656}});  // 164 * 4
    // Offsets here count from the start of a record, not of the file, and the fields add up to the
    // 16 bytes in front of each sector's data.
    expect_rows(kD88SectorHeaderFields, {{"C", 0, 1},
                                         {"H", 1, 1},
                                         {"R", 2, 1},
                                         {"N", 3, 1},
                                         {"sector count", 4, 2},
                                         {"density", 6, 1},
                                         {"deleted mark", 7, 1},
                                         {"status", 8, 1},
                                         {"reserved", 9, 5},
                                         {"data size", 14, 2}});
}

TEST(ImageFormats, ComposedHeaderFields) {
    // A sector header at track 39, record 16: C=39 -> 0x27, R=16 -> 0x10, N=1;
    // 16 sectors -> 10 00; 256 bytes -> 00 01.
    std::array<std::uint8_t, 16> sector_header{};
    // C, H, R and N come from the address given; the other bytes are the same for each record.
    put_fields(kD88SectorHeaderFields, sector_header, {39, 0, 16, 1});
    EXPECT_EQ(sector_header, (std::array<std::uint8_t, 16>{0x27, 0x00, 0x10, 0x01, 0x10, 0x00, 0, 0,
                                                           0, 0, 0, 0, 0, 0, 0x00, 0x01}));

    std::array<std::uint8_t, 16> tape_header{};
    // An empty address will do, as none of the expected bytes is a track or record number.
    put_fields(kTapeHeaderFields, tape_header, {});
    EXPECT_EQ(tape_header,
              (std::array<std::uint8_t, 16>{0xD3, 0xD3, 0xD3, 0xD3, 0xD3, 0xD3, 0xD3, 0xD3, 0xD3,
                                            0xD3, 'M', 'A', 'I', 'N', 0, 0}));

    std::array<std::uint8_t, 4'096> boot_track{};
    // The array starts as zeros, so finding 0xFF everywhere shows that the two fields together
    // wrote all 4,096 bytes.
    put_fields(kBootTrackFields, boot_track, {});
    EXPECT_TRUE(std::all_of(boot_track.begin(), boot_track.end(),
                            [](std::uint8_t byte) { return byte == 0xFF; }));
}

// To tile, the first field must start at 0, each next one where the last ended, and the final one
// must end at the given size. Each field's length and values must also suit its rule.
TEST(ImageFormats, FieldsThatDoNotTileAreRefused) {
    // The entries' values play no part in the two table cases, only the length does: at 4 bytes an
    // entry, 6 bytes are one and a half entries and 8 are two.
    static constexpr auto kEntry = [](std::size_t) { return std::uint32_t{0}; };
    struct Case {
        const char* label;
        std::vector<Field> fields;
        std::size_t size;
        bool tiles;
    };
    // Most refused rows are wrong in one way only. With the gap, the last field still ends at 3 +
    // 1 = 4, the size given, and with the overlap at 1 + 1 = 2. The values after the rule go by
    // position: number, text, table function, tolerated value and its word, then the count of free
    // bytes. A member added in the middle of Field would shift them.
    const Case cases[] = {
        {"in order, no gap",
         {{"a", 0, 2, FieldRule::le16}, {"b", 2, 1, FieldRule::track}},
         3,
         true},
        {"a gap", {{"a", 0, 2, FieldRule::le16}, {"b", 3, 1, FieldRule::track}}, 4, false},
        {"an overlap", {{"a", 0, 2, FieldRule::le16}, {"b", 1, 1, FieldRule::track}}, 2, false},
        {"out of order", {{"b", 2, 1, FieldRule::track}, {"a", 0, 2, FieldRule::le16}}, 3, false},
        {"not from 0", {{"a", 1, 2, FieldRule::le16}}, 3, false},
        {"short of the size", {{"a", 0, 2, FieldRule::le16}}, 3, false},
        {"past the size", {{"a", 0, 4, FieldRule::le32}}, 3, false},
        {"a 16-bit number in 3 bytes", {{"a", 0, 3, FieldRule::le16}}, 3, false},
        {"a 32-bit number in 2 bytes", {{"a", 0, 2, FieldRule::le32}}, 2, false},
        {"a text longer than its field", {{"a", 0, 3, FieldRule::text, 0, "MAIN"}}, 3, false},
        {"a text of its field's length", {{"a", 0, 4, FieldRule::text, 0, "MAIN"}}, 4, true},
        {"a table of part of an entry",
         {{"a", 0, 6, FieldRule::le32_table, 0, nullptr, kEntry}},
         6,
         false},
        {"a table of whole entries",
         {{"a", 0, 8, FieldRule::le32_table, 0, nullptr, kEntry}},
         8,
         true},
        {"C in two bytes", {{"C", 0, 2, FieldRule::track}}, 2, false},
        {"a fill byte over 0xFF", {{"a", 0, 1, FieldRule::fill, 0x100}}, 1, false},
        {"a tolerated value in one byte",
         {{"a", 0, 1, FieldRule::fill, 0, nullptr, nullptr, 0x10, "set"}},
         1,
         true},
        {"a tolerated value in two bytes",
         {{"a", 0, 2, FieldRule::fill, 0, nullptr, nullptr, 0x10, "set"}},
         2,
         false},
        {"free bytes but the last",
         {{"a", 0, 3, FieldRule::fill, 0, nullptr, nullptr, 0, nullptr, 2}},
         3,
         true},
        {"free bytes, every one",
         {{"a", 0, 3, FieldRule::fill, 0, nullptr, nullptr, 0, nullptr, 3}},
         3,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(fields_tile(c.fields, c.size), c.tiles);
    }
}

// What a program asks of the registry: the kind by ending and by size, the
// words, the endings listed, and the one value of a header that is the
// user's.
TEST(ImageFormats, KindByEndingAndSizeAndTheUsersValues) {
    EXPECT_EQ(kind_by_ending(".p6"), ImageKind::tape);
    EXPECT_EQ(kind_by_ending(".dsk"), ImageKind::raw);
    EXPECT_EQ(kind_by_ending(".d88"), ImageKind::d88);
    EXPECT_EQ(kind_by_ending(".D88"), std::nullopt);  // the caller lowers the case
    EXPECT_EQ(kind_by_ending(".bin"), std::nullopt);
    EXPECT_EQ(kind_by_ending(""), std::nullopt);
    EXPECT_EQ(kind_by_size(20'496), ImageKind::tape);
    EXPECT_EQ(kind_by_size(24'576), ImageKind::raw);
    EXPECT_EQ(kind_by_size(174'768), ImageKind::d88);
    EXPECT_EQ(kind_by_size(163'840),
              std::nullopt);  // another size of the raw image, not the tool's
    // The tool's three written out, any other in the same words.
    EXPECT_EQ(image_endings(" or ").substr(0, 9), ".p6, .dsk");
    EXPECT_EQ(image_endings(" or "), test::listed(&ImageFormat::ending, " or "));
    EXPECT_EQ(image_endings(", ").substr(0, 15), ".p6, .dsk, .d88");
    EXPECT_EQ(image_endings(", "), test::listed(&ImageFormat::ending, ", "));
    EXPECT_STREQ(image_format(ImageKind::tape).words, "a tape image");
    EXPECT_STREQ(image_format(ImageKind::raw).words, "a raw disk image");
    EXPECT_STREQ(image_format(ImageKind::d88).words, "a D88 image");

    const ImageFormat& d88 = image_format(ImageKind::d88);
    EXPECT_TRUE(users_value_at(d88, 26, 0x10));
    EXPECT_FALSE(users_value_at(d88, 26, 0x11));
    EXPECT_FALSE(users_value_at(d88, 25, 0x10));
    EXPECT_FALSE(users_value_at(d88, 27, 0x10));
    EXPECT_FALSE(users_value_at(image_format(ImageKind::tape), 0, 0x10));
    EXPECT_FALSE(users_value_at(image_format(ImageKind::raw), 26, 0x10));
    ASSERT_NE(tolerating_field(d88), nullptr);
    EXPECT_STREQ(tolerating_field(d88)->name, "write protect");
    EXPECT_EQ(tolerating_field(image_format(ImageKind::tape)), nullptr);
    EXPECT_EQ(tolerating_field(image_format(ImageKind::raw)), nullptr);
    EXPECT_EQ(field_named(kD88HeaderFields, "disk name").free_length, 16u);

    EXPECT_FALSE(in_sectors(image_format(ImageKind::tape)));
    EXPECT_TRUE(in_sectors(image_format(ImageKind::raw)));
    EXPECT_TRUE(in_sectors(d88));
}

TEST(ImagePlaces, PayloadBytesAndSectorData) {
    // Used for both tables below: `p` is a payload byte in the first and a sector number in the
    // second.
    struct Case {
        ImageKind kind;
        std::size_t p;
        std::size_t offset;
    };
    // Tape: 16 + p. Raw: 4,096 + p. D88: 688 + 272 * (16 + p / 256) + 16 + p % 256.
    const Case payload[] = {
        {ImageKind::tape, 0, 16},         {ImageKind::tape, 20'479, 20'495},
        {ImageKind::raw, 0, 4'096},       {ImageKind::raw, 256, 4'352},
        {ImageKind::raw, 20'479, 24'575}, {ImageKind::d88, 0, 5'056},
        {ImageKind::d88, 255, 5'311},     {ImageKind::d88, 256, 5'328},
        {ImageKind::d88, 0x4800, 24'640},  // the text screen's first byte
        {ImageKind::d88, 20'479, 26'799},  // 688 + 272 * 95 + 16 + 255
    };
    // In a D88 image the payload is not one run: byte 255 is at 5,311 but byte 256 at 5,328, as
    // the next record's 16-byte header lies between them. Byte 0x4800 is 18,432, the start of
    // payload block 72, so it is in sector 88 at 688 + 272 * 88 + 16 = 24,640.
    for (const Case& c : payload) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.kind)) + ": payload " + std::to_string(c.p));
        EXPECT_EQ(payload_file_offset(c.kind, c.p), c.offset);
    }

    // Sector k: tape 16 + 256 * (k - 16); raw 256 * k; D88 688 + 272 * k + 16.
    const Case sector[] = {
        {ImageKind::tape, 16, 16},      {ImageKind::tape, 95, 20'240}, {ImageKind::raw, 0, 0},
        {ImageKind::raw, 1, 256},       {ImageKind::raw, 95, 24'320},  {ImageKind::d88, 0, 704},
        {ImageKind::d88, 1, 976},       {ImageKind::d88, 95, 26'544},  {ImageKind::d88, 96, 26'816},
        {ImageKind::d88, 639, 174'512},
    };
    // The tape rows start at sector 16, the first one a tape holds; for a lower number k - 16
    // would fall below zero.
    for (const Case& c : sector) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.kind)) + ": sector " + std::to_string(c.p));
        EXPECT_EQ(sector_data_offset(c.kind, c.p), c.offset);
    }

    // A record's offset is that of its header, 16 bytes before its data: 688 here against 704 for
    // sector 0 above. The last record ends at 174,496 + 272 = 174,768, the size of the file.
    EXPECT_EQ(d88_record_offset(0), 688u);
    EXPECT_EQ(d88_record_offset(95), 26'528u);
    EXPECT_EQ(d88_record_offset(639), 174'496u);
    // `end` is one past the last sector held, so a tape holds 96 - 16 = 80 sectors, its 20,480
    // bytes of payload. A D88 image holds the whole disk of 640, not just the 96 of the raw image.
    EXPECT_EQ(sectors_held(ImageKind::tape).first, 16u);
    EXPECT_EQ(sectors_held(ImageKind::tape).end, 96u);
    EXPECT_EQ(sectors_held(ImageKind::raw).first, 0u);
    EXPECT_EQ(sectors_held(ImageKind::raw).end, 96u);
    EXPECT_EQ(sectors_held(ImageKind::d88).first, 0u);
    EXPECT_EQ(sectors_held(ImageKind::d88).end, 640u);
}

// Sixteen records make a track and records count from 1, so sector 95 is track 95 / 16 = 5, record
// 95 % 16 + 1 = 16. Head stays 0 and the size code 1 across the disk.
TEST(ImagePlaces, SectorAddressesInDiskOrder) {
    struct Case {
        std::size_t k;
        SectorAddress address;
    };
    const Case cases[] = {{0, {0, 0, 1, 1}},
                          {15, {0, 0, 16, 1}},
                          {16, {1, 0, 1, 1}},
                          {95, {5, 0, 16, 1}},
                          {639, {39, 0, 16, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k);
        const SectorAddress got = sector_address(c.k);
        EXPECT_EQ(got.track, c.address.track);
        EXPECT_EQ(got.head, c.address.head);
        EXPECT_EQ(got.record, c.address.record);
        EXPECT_EQ(got.size_code, c.address.size_code);
    }
}

// Takes the place of an empty optional in the table. Zero could not do so, as sector 0 and payload
// byte 0 are real answers.
constexpr std::size_t kNone = SIZE_MAX;

TEST(ImagePlaces, WhatAFileOffsetHolds) {
    // `field_byte` counts from the start of the field. `sector_byte` counts from the start of the
    // sector's header or of its data, whichever the area names, so in a D88 image offset 703 is
    // header byte 15 and 704 is data byte 0.
    struct Case {
        ImageKind kind;
        std::uint64_t offset;
        Area area;
        const char* field;  // nullptr for none
        std::size_t field_byte;
        std::size_t sector;  // kNone for none
        std::size_t sector_byte;
        std::size_t payload;  // kNone for none
    };
    using enum ImageKind;
    using enum Area;
    // Rows lie on both sides of the borders, such as 20,495 and 20,496, the last byte of a tape
    // image and the first beyond it. To trace one D88 row: 5,042 - 688 = 4,354 = 272 * 16 + 2, so
    // it is byte 2 of sector 16's header, which is R. Sector data has a field only in the first 16
    // sectors, and a payload offset only in sectors 16 to 95, so 26,816 in sector 96 has neither.
    const Case cases[] = {
        {tape, 0, header, "header mark", 0, kNone, 0, kNone},
        {tape, 9, header, "header mark", 9, kNone, 0, kNone},
        {tape, 10, header, "tape file name", 0, kNone, 0, kNone},
        {tape, 15, header, "tape file name", 1, kNone, 0, kNone},
        {tape, 16, payload, nullptr, 0, kNone, 0, 0},
        {tape, 20'495, payload, nullptr, 0, kNone, 0, 20'479},
        {tape, 20'496, beyond, nullptr, 0, kNone, 0, kNone},
        // Past 4 GiB, where a 32-bit offset would wrap into the header.
        {tape, 0x1'0000'0010, beyond, nullptr, 0, kNone, 0, kNone},

        {raw, 0, sector, "boot sector", 0, 0, 0, kNone},
        {raw, 255, sector, "boot sector", 255, 0, 255, kNone},
        {raw, 256, sector, "boot track", 0, 1, 0, kNone},
        {raw, 4'095, sector, "boot track", 3'839, 15, 255, kNone},
        {raw, 4'096, sector, nullptr, 0, 16, 0, 0},
        {raw, 24'575, sector, nullptr, 0, 95, 255, 20'479},
        {raw, 24'576, beyond, nullptr, 0, kNone, 0, kNone},

        {d88, 0, header, "disk name", 0, kNone, 0, kNone},
        {d88, 16, header, "disk name", 16, kNone, 0, kNone},
        {d88, 17, header, "reserved", 0, kNone, 0, kNone},
        {d88, 25, header, "reserved", 8, kNone, 0, kNone},
        {d88, 26, header, "write protect", 0, kNone, 0, kNone},
        {d88, 27, header, "media type", 0, kNone, 0, kNone},
        {d88, 28, header, "disk size", 0, kNone, 0, kNone},
        {d88, 31, header, "disk size", 3, kNone, 0, kNone},
        {d88, 32, header, "track table", 0, kNone, 0, kNone},
        {d88, 687, header, "track table", 655, kNone, 0, kNone},  // entry 163, last byte
        {d88, 688, sector_header, "C", 0, 0, 0, kNone},
        {d88, 689, sector_header, "H", 0, 0, 1, kNone},
        {d88, 692, sector_header, "sector count", 0, 0, 4, kNone},
        {d88, 693, sector_header, "sector count", 1, 0, 5, kNone},
        {d88, 694, sector_header, "density", 0, 0, 6, kNone},
        {d88, 695, sector_header, "deleted mark", 0, 0, 7, kNone},
        {d88, 696, sector_header, "status", 0, 0, 8, kNone},
        {d88, 701, sector_header, "reserved", 4, 0, 13, kNone},
        {d88, 703, sector_header, "data size", 1, 0, 15, kNone},
        {d88, 704, sector_data, "boot sector", 0, 0, 0, kNone},
        {d88, 959, sector_data, "boot sector", 255, 0, 255, kNone},
        {d88, 976, sector_data, "boot track", 0, 1, 0, kNone},  // 688 + 272 + 16
        {d88, 5'042, sector_header, "R", 0, 16, 2, kNone},      // track 1, record 1
        {d88, 5'056, sector_data, nullptr, 0, 16, 0, 0},
        {d88, 24'640, sector_data, nullptr, 0, 88, 0, 0x4800},  // track 5, record 9
        {d88, 26'799, sector_data, nullptr, 0, 95, 255, 20'479},
        {d88, 26'800, sector_header, "C", 0, 96, 0, kNone},
        {d88, 26'816, sector_data, nullptr, 0, 96, 0, kNone},
        {d88, 174'496, sector_header, "C", 0, 639, 0, kNone},
        {d88, 174'767, sector_data, nullptr, 0, 639, 255, kNone},
        {d88, 174'768, beyond, nullptr, 0, kNone, 0, kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.kind)) + ": offset " +
                     std::to_string(c.offset));
        // The offset stays 64 bits wide up to this call: cut to 32 bits, 0x1'0000'0010 would be
        // 16, an offset inside the file.
        const Location got = locate_offset(c.kind, c.offset);
        EXPECT_EQ(got.area, c.area);
        if (c.field == nullptr) {
            EXPECT_EQ(got.field, nullptr);
        } else {
            // The name is read through this pointer next, so a null one has to end the test first.
            ASSERT_NE(got.field, nullptr);
            EXPECT_STREQ(got.field->name, c.field);
            EXPECT_EQ(got.field_byte, c.field_byte);
        }
        EXPECT_EQ(got.sector.value_or(kNone), c.sector);
        // Without a sector the byte within it has no meaning, and the 0 in those rows is not
        // compared.
        if (got.sector) {
            EXPECT_EQ(got.sector_byte, c.sector_byte);
        }
        EXPECT_EQ(got.payload_offset.value_or(kNone), c.payload);
    }
}

// Every payload byte and every byte of every sector held, in each image:
// the mappings and the reading of an offset agree.
TEST(ImagePlaces, MappingsAndLocationsAgreeEverywhere) {
    for (const ImageKind kind : {ImageKind::tape, ImageKind::raw, ImageKind::d88}) {
        SCOPED_TRACE(static_cast<int>(kind));
        for (std::size_t p = 0; p < kPayloadSize; ++p) {
            // Goes from payload byte to file offset and back. An empty payload offset also fails,
            // since an empty optional never equals a number.
            const Location got = locate_offset(kind, payload_file_offset(kind, p));
            ASSERT_EQ(got.payload_offset, p) << "payload " << p;
        }
        // locate_offset gives no sector for a tape image, so the sector checks below could not
        // hold for it.
        if (kind == ImageKind::tape) continue;
        // For D88 this covers all 640 sectors, those after the payload too. Record headers are not
        // visited, because sector_data_offset starts behind them.
        for (std::size_t k = sectors_held(kind).first; k < sectors_held(kind).end; ++k) {
            for (std::size_t byte = 0; byte < kSectorSize; ++byte) {
                const Location got = locate_offset(kind, sector_data_offset(kind, k) + byte);
                // Stops at the first mismatch; going on could print a failure for each of the
                // 163,840 data bytes of a D88 image.
                ASSERT_EQ(got.sector, k) << "sector " << k << ", byte " << byte;
                ASSERT_EQ(got.sector_byte, byte);
                // A raw image has no sector headers, so its bytes have the one area `sector`,
                // where D88 tells header from data.
                ASSERT_EQ(got.area, kind == ImageKind::raw ? Area::sector : Area::sector_data);
            }
        }
    }
}

}  // namespace
}  // namespace zolvane
