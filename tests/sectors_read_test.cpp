// The disk's sectors as a reader finds them in each image, in the tool's
// layout and in the layouts people have.
#include "media/sectors_read.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "media/d88_image.hpp"
#include "support/files.hpp"

namespace zolvane {
namespace {

using test::Bytes;

Bytes d88() {
    static D88Image image;
    compose_d88_image({}, image);
    return {image.begin(), image.end()};
}

// Sector record k at 688 + 272 * k: its header, then its data 16 bytes in.
std::size_t record_at(std::size_t k) {
    return 688 + 272 * k;
}

TEST(SectorsRead, EachImageAndItsLayouts) {
    static SectorsFound read;
    struct Case {
        const char* what;
        ImageKind kind;
        Bytes image;
        bool in_tool_layout;
        std::size_t sectors;
        std::size_t end;
    };
    Bytes swapped = d88();  // track 1, records 2 and 3 in each other's place
    std::swap_ranges(swapped.data() + record_at(17), swapped.data() + record_at(18),
                     swapped.data() + record_at(18));
    const Case cases[] = {
        {"the tape", ImageKind::tape, Bytes(20'496, 0), true, 80, 20'496},
        {"a tape with 4 bytes after its end", ImageKind::tape, Bytes(20'500, 0), false, 80, 20'496},
        {"the raw image", ImageKind::raw, Bytes(24'576, 0), true, 96, 24'576},
        {"the whole disk", ImageKind::raw, Bytes(163'840, 0), false, 640, 163'840},
        {"the D88 image", ImageKind::d88, d88(), true, 640, 174'768},
        {"two sectors swapped", ImageKind::d88, swapped, false, 640, 174'768},
        {"a byte after its last track", ImageKind::d88,
         [] {
             Bytes longer = d88();
             longer.push_back(0);
             return longer;
         }(),
         false, 640, 174'768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        read_sectors(c.kind, c.image, read);
        EXPECT_EQ(read.in_tool_layout, c.in_tool_layout);
        EXPECT_EQ(read.sectors, c.sectors);
        EXPECT_EQ(read.end, c.end);
        EXPECT_EQ(std::ranges::count(read.found, 2), 0);
    }
    // Payload sector 0 (disk sector 16): tape 16, raw 4,096; the swapped
    // D88's record 2 of track 1 (disk sector 17) read from record 18's place.
    read_sectors(ImageKind::tape, Bytes(20'496, 0), read);
    EXPECT_EQ(read.data_offset[16], 16u);
    EXPECT_EQ(read.found[15], 0);
    read_sectors(ImageKind::raw, Bytes(163'840, 0), read);
    EXPECT_EQ(read.data_offset[639], 163'584u);  // 639 * 256
    read_sectors(ImageKind::d88, swapped, read);
    EXPECT_EQ(read.header_offset[17], record_at(18));
    EXPECT_EQ(read.data_offset[17], record_at(18) + 16);
    EXPECT_EQ(read.header_offset[18], record_at(17));
}

TEST(SectorsRead, ASectorMissingAndOneFoundTwice) {
    Bytes image = d88();
    image.at(record_at(17) + 2) = 3;  // R of track 1, record 2 says 3
    static SectorsFound read;
    read_sectors(ImageKind::d88, image, read);
    EXPECT_FALSE(read.in_tool_layout);
    EXPECT_EQ(read.found[17], 0);
    EXPECT_EQ(read.found[18], 2);
    EXPECT_EQ(read.header_offset[18], record_at(17));  // the first found
    EXPECT_FALSE(payload_sector_as_read(image, read, 1));
    EXPECT_FALSE(payload_sector_as_read(image, read, 2));
    ASSERT_TRUE(payload_sector_as_read(image, read, 3));
    EXPECT_EQ(payload_sector_as_read(image, read, 3)->data(), image.data() + record_at(19) + 16);
}

// Found three times is found twice: more than once, and none of them read.
TEST(SectorsRead, ASectorFoundThreeTimes) {
    Bytes image = d88();
    image.at(record_at(17) + 2) = 4;  // R of track 1, records 2 and 3 say 4
    image.at(record_at(18) + 2) = 4;
    static SectorsFound read;
    read_sectors(ImageKind::d88, image, read);
    EXPECT_EQ(read.found[19], 2);
    EXPECT_EQ(read.header_offset[19], record_at(17));
    EXPECT_FALSE(payload_sector_as_read(image, read, 3));
}

// A sector counts only through the track table's entry of its own track,
// side 0 (entry 2C): with the entries of tracks 1 and 2 in each other's
// place, their sectors are found through the other's, and not taken.
TEST(SectorsRead, SectorsUnderAnotherTracksEntry) {
    Bytes image = d88();
    std::swap_ranges(image.begin() + 40, image.begin() + 44, image.begin() + 48);
    static SectorsFound read;
    read_sectors(ImageKind::d88, image, read);
    EXPECT_FALSE(read.in_tool_layout);
    EXPECT_EQ(read.sectors, 640u);
    for (const std::size_t k : {16u, 31u, 32u, 47u}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(read.found[k], 0);
        EXPECT_EQ(read.astray[k], 1);
    }
    EXPECT_EQ(read.found[15], 1);
    EXPECT_EQ(read.found[48], 1);
    EXPECT_EQ(read.astray[48], 0);
    EXPECT_FALSE(payload_sector_as_read(image, read, 0));
    EXPECT_TRUE(payload_sector_as_read(image, read, 32));

    // Track 1 through the entry of track 0, side 1 too: found once, where
    // it is looked for, and once astray.
    Bytes both_sides = d88();
    std::copy_n(both_sides.begin() + 40, 4, both_sides.begin() + 36);
    read_sectors(ImageKind::d88, both_sides, read);
    EXPECT_FALSE(read.in_tool_layout);
    EXPECT_EQ(read.found[16], 1);
    EXPECT_EQ(read.astray[16], 1);
    EXPECT_EQ(read.header_offset[16], record_at(16));
}

// Images that are not as written though their size or their sectors say
// little: a last sector that the file's end cuts, read up to that end and
// no further; a track left out of the table, in a file of the tool's size.
TEST(SectorsRead, ImagesCutOrShortOfATrack) {
    static SectorsFound read;
    struct Case {
        const char* what;
        Bytes image;
        std::size_t sectors;
        std::size_t end;
        int found_last;  // times disk sector 639 is found
    };
    const Bytes whole = d88();
    Bytes no_last_track = whole;
    std::fill_n(no_last_track.begin() + 344, 4, 0);  // entry 78: track 39, side 0
    const Case cases[] = {
        {"cut 100 bytes into the last sector's data", Bytes(whole.begin(), whole.end() - 100), 640,
         174'668, 0},
        {"the table's entry of track 39 cleared", no_last_track, 624, 170'416, 0},
        {"a file shorter than its header", Bytes(40, 0), 0, 40, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        read_sectors(ImageKind::d88, c.image, read);
        EXPECT_FALSE(read.in_tool_layout);
        EXPECT_EQ(read.sectors, c.sectors);
        EXPECT_EQ(read.end, c.end);
        EXPECT_EQ(read.found[639], c.found_last);
    }
}

}  // namespace
}  // namespace zolvane
