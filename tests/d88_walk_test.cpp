// A D88 image walked as its readers walk it: from the track table through
// the sector headers, within the file's bytes whatever they hold.
#include "media/d88_walk.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "media/d88_image.hpp"
#include "support/files.hpp"

namespace zolvane {
namespace {

using test::Bytes;

// The part of a sector that the walk tests compare. Its header_offset counts from the start of the
// file, and whole is false when the sector's data runs past the file's end.
struct Seen {
    std::size_t entry;
    std::size_t header_offset;
    int record;
    std::size_t data_size;
    bool whole;
};

// Runs one walk to its end and keeps what it gave, in order. All progress between calls is in
// `walk`, so a fresh D88Walk starts again at the track table, and an empty result ends the loop.
std::vector<Seen> walked(const Bytes& image) {
    std::vector<Seen> seen;
    D88Walk walk;
    while (const auto sector = next_d88_sector(image, walk)) {
        seen.push_back({sector->entry, sector->header_offset, sector->record, sector->data_size,
                        sector->whole});
        // The limit is above 65,535, the largest count a sector header can state, so one full
        // track is not cut short by it.
        if (seen.size() > 100'000) break;  // a walk that does not end
    }
    return seen;
}

// Writes the value low byte first, as the track table holds it: 688 is 0x2B0 and becomes B0 02 00
// 00. The at() call throws if the four bytes do not fit, instead of writing past the end.
void put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i)
        bytes.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

// A sector header: C 0, H 0, record `r`, N 1, `count` sectors, `size` bytes.
Bytes sector_header(int r, unsigned count, unsigned size) {
    return {0,
            0,
            static_cast<std::uint8_t>(r),
            1,
            static_cast<std::uint8_t>(count),
            static_cast<std::uint8_t>(count >> 8),
            0,
            0,
            0,
            0,
            0,
            0,
            0,
            0,
            static_cast<std::uint8_t>(size),
            static_cast<std::uint8_t>(size >> 8)};
}

// A 688-byte header whose table entries `entries` hold `offsets`.
Bytes header_with(const std::vector<std::pair<std::size_t, std::uint32_t>>& entries) {
    Bytes header(688, 0);
    // Entry 5 lies at 32 + 20 = 52. Entries not listed keep 0, which means no track, and 163 is
    // the last entry that fits in the 688 bytes.
    for (const auto& [entry, offset] : entries) put32(header, 32 + 4 * entry, offset);
    return header;
}

TEST(D88Walk, TracksFromTheTableThroughTheirHeaders) {
    using test::operator+;
    struct Case {
        const char* what;
        Bytes image;
        std::vector<Seen> seen;
    };
    // Track of entry 0 at 688: two sectors of 4 bytes, 688 + 20 = 708.
    const Bytes two =
        sector_header(1, 2, 4) + Bytes(4, 0xAA) + sector_header(2, 2, 4) + Bytes(4, 0);
    // The sizes put each offset right at a border. With `two` the file is 688 + 40 = 728 bytes, so
    // an entry of 728 points exactly at its end. In the row of 65535 sectors the file has 751
    // bytes: headers fit at 688, 704 and 720, but one at 736 would need 752. Where data is cut, 5
    // bytes from 704 would need 709 bytes and the file has 708; entry 2 names the same track again
    // and is still walked.
    const Case cases[] = {
        {"two sectors, each behind the last's data",
         header_with({{0, 688}}) + two,
         {{0, 688, 1, 4, true}, {0, 708, 2, 4, true}}},
        {"the count of the first header, not the others'",
         header_with({{0, 688}}) + sector_header(1, 1, 4) + Bytes(4, 0) + sector_header(2, 9, 4),
         {{0, 688, 1, 4, true}}},
        {"entries of 0, into the header and past the end hold no track; later ones do",
         header_with({{0, 687}, {1, 0}, {2, 728}, {3, 0xFFFF'FFFF}, {5, 688}}) + two,
         {{5, 688, 1, 4, true}, {5, 708, 2, 4, true}}},
        {"a track whose first header the file's end cuts",
         header_with({{0, 689}}) + Bytes(4, 0),
         {}},
        {"a track of 0 sectors", header_with({{0, 688}}) + sector_header(1, 0, 4), {}},
        {"a header cut by the file's end",
         header_with({{0, 688}}) + sector_header(1, 2, 4) + Bytes(4, 0) + Bytes(15, 0),
         {{0, 688, 1, 4, true}}},
        {"data past the file's end: given, not whole, and the track ends",
         header_with({{0, 688}, {2, 688}}) + sector_header(1, 3, 5) + Bytes(4, 0),
         {{0, 688, 1, 5, false}, {2, 688, 1, 5, false}}},
        {"65535 sectors of no data end at the file's end",
         header_with({{0, 688}}) + sector_header(1, 0xFFFF, 0) + Bytes(16 * 2 + 15, 0),
         {{0, 688, 1, 0, true}, {0, 704, 0, 0, true}, {0, 720, 0, 0, true}}},
        {"a track of one header and no data, at the file's end",
         header_with({{0, 688}}) + sector_header(1, 1, 0),
         {{0, 688, 1, 0, true}}},
        {"a last header of no data at the file's end",
         header_with({{0, 688}}) + sector_header(1, 2, 4) + Bytes(4, 0) + sector_header(2, 2, 0),
         {{0, 688, 1, 4, true}, {0, 708, 2, 0, true}}},
        {"a file shorter than its table", Bytes(40, 0), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Exactly the bytes of the image, so that the sanitizers see a read past them.
        const std::vector<Seen> got = walked(Bytes(c.image.begin(), c.image.end()));
        // Must stop the test on a mismatch, since the loop below uses the indices of `got` on
        // `c.seen`.
        ASSERT_EQ(got.size(), c.seen.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].entry, c.seen[i].entry);
            EXPECT_EQ(got[i].header_offset, c.seen[i].header_offset);
            EXPECT_EQ(got[i].record, c.seen[i].record);
            EXPECT_EQ(got[i].data_size, c.seen[i].data_size);
            EXPECT_EQ(got[i].whole, c.seen[i].whole);
        }
    }
}

// An image composed from no raw sectors still has all 640 records. Side 1 has no tracks, so the
// entries in use are the even ones: k = 16 comes from entry 2 at 688 + 272 * 16 = 5,040.
TEST(D88Walk, TheToolsImageIsItsDiskInOrder) {
    static D88Image image;
    compose_d88_image({}, image);
    D88Walk walk;
    std::size_t k = 0;
    while (const auto sector = next_d88_sector(image, walk)) {
        // Ends the loop if the walk gives too many sectors; the count after the loop catches too
        // few.
        ASSERT_LT(k, 640u);
        EXPECT_EQ(sector->entry, 2 * (k / 16));
        EXPECT_EQ(sector->header_offset, 688 + 272 * k);
        EXPECT_EQ(disk_sector_of(*sector), k);
        ++k;
    }
    EXPECT_EQ(k, 640u);
}

// A sector belongs to the disk as number 16 * C + R - 1, so 5/0/13 gives 80 + 12 = 92. The other
// rows each break a condition: track 40, side 1, record 0 or 17, a size code or data size that
// does not fit, or data that is not whole. They must give an empty result, not a number.
TEST(D88Walk, OnlyTheSectorsTheToolWritesAreTheDisks) {
    struct Case {
        int c = 0;
        int h = 0;
        int r = 0;
        int n = 0;
        std::size_t size = 0;
        bool whole = false;
        std::optional<std::size_t> k;
    };
    const Case cases[] = {
        {0, 0, 1, 1, 256, true, 0},   {39, 0, 16, 1, 256, true, 639}, {5, 0, 13, 1, 256, true, 92},
        {40, 0, 1, 1, 256, true, {}}, {1, 1, 1, 1, 256, true, {}},    {1, 0, 0, 1, 256, true, {}},
        {1, 0, 17, 1, 256, true, {}}, {1, 0, 1, 2, 512, true, {}},    {1, 0, 1, 1, 128, true, {}},
        {1, 0, 1, 1, 256, false, {}}, {1, 0, 1, 2, 256, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.c << "/" << c.h << "/" << c.r << "/" << c.n);
        // Only the values from the sector header, the data size and `whole` are set; the expected
        // number does not depend on the table entry or the file offset.
        D88Sector sector;
        sector.track = static_cast<std::uint8_t>(c.c);
        sector.head = static_cast<std::uint8_t>(c.h);
        sector.record = static_cast<std::uint8_t>(c.r);
        sector.size_code = static_cast<std::uint8_t>(c.n);
        sector.data_size = c.size;
        sector.whole = c.whole;
        EXPECT_EQ(disk_sector_of(sector), c.k);
    }
}

}  // namespace
}  // namespace zolvane
