#include "media/d88_image.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#if defined(_WIN32)
#include <io.h>
#define dup2 _dup2
#define fileno _fileno
#else
#include <unistd.h>
#endif

#include "support/files.hpp"

namespace zolvane {
namespace {

using test::Bytes;
using test::operator+;

using test::written_by;

Bytes le32(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

TEST(D88Image, Header) {
    const Bytes header = written_by([](std::FILE* out) { write_d88_header(out); });
    ASSERT_EQ(header.size(), 688u);  // 32 bytes, then 164 table entries of 4 bytes

    EXPECT_EQ(test::slice(header, 0, 28),
              Bytes(28, 0));  // name, reserved, write protect, media type 2D
    EXPECT_EQ(test::slice(header, 28, 4), (Bytes{0xB0, 0xAA, 0x02, 0x00}));   // 174,768
    EXPECT_EQ(test::slice(header, 32, 4), (Bytes{0xB0, 0x02, 0x00, 0x00}));   // track 0 at 688
    EXPECT_EQ(test::slice(header, 36, 4), Bytes(4, 0));                       // cylinder 0, side 1
    EXPECT_EQ(test::slice(header, 40, 4), (Bytes{0xB0, 0x13, 0x00, 0x00}));   // track 1 at 5,040
    EXPECT_EQ(test::slice(header, 344, 4), (Bytes{0xB0, 0x99, 0x02, 0x00}));  // track 39
    EXPECT_EQ(test::slice(header, 348, 340), Bytes(340, 0));  // side 1 of 39, cylinders 40-81
    // Every entry: track t = cylinder c side 0 at 688 + 4,352 * t; all side-1 entries 0.
    for (std::uint32_t entry = 0; entry < 164; ++entry) {
        SCOPED_TRACE(entry);
        const std::uint32_t cylinder = entry / 2;
        const bool on_disk = entry % 2 == 0 && cylinder <= 39;
        EXPECT_EQ(test::slice(header, 32 + 4 * entry, 4),
                  le32(on_disk ? 688 + 4'352 * cylinder : 0));
    }
}

TEST(D88Image, SectorHeaders) {
    struct Case {
        std::int32_t c, h, r, n;
        Bytes bytes;
    };
    // C H R N, sectors in track 16 -> 10 00, density/deleted/status/reserved 0, 256 bytes -> 00 01
    const Case cases[] = {
        {0, 0, 1, 1, {0x00, 0x00, 0x01, 0x01, 0x10, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x01}},
        {39, 0, 16, 1, {0x27, 0x00, 0x10, 0x01, 0x10, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x01}},
        {-1,
         0x1A5,
         0x1234,
         0x7FFFFFFF,  // only the low bytes are written
         {0xFF, 0xA5, 0x34, 0xFF, 0x10, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x01}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.c);
        EXPECT_EQ(written_by([&](std::FILE* out) { write_sector_header(c.c, c.h, c.r, c.n, out); }),
                  c.bytes);
    }
}

TEST(D88Image, AdvanceSector) {
    struct Case {
        SectorAddress from, to;
    };
    const Case cases[] = {
        {{0, 0, 1, 1}, {0, 0, 2, 1}},  {{0, 0, 15, 1}, {0, 0, 16, 1}},
        {{0, 0, 16, 1}, {1, 0, 1, 1}},  // one side: past record 16 is the next track
        {{5, 0, 16, 1}, {6, 0, 1, 1}}, {{39, 0, 16, 1}, {40, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        SectorAddress position = c.from;
        advance_sector(position);
        EXPECT_EQ(position.track, c.to.track);
        EXPECT_EQ(position.head, c.to.head);
        EXPECT_EQ(position.record, c.to.record);
        EXPECT_EQ(position.size_code, c.to.size_code);
    }
}

TEST(D88Image, FillRemainingSectors) {
    struct Case {
        SectorAddress from;
        std::size_t records;
        Bytes first_header;  // C H R of the first record written
    };
    const Case cases[] = {
        {{6, 0, 1, 1}, 544, {6, 0, 1}},                       // after a run's 96 copied sectors
        {{5, 0, 9, 1}, 8 + std::size_t{34} * 16, {5, 0, 9}},  // completes track 5 first
        {{0, 0, 17, 1}, std::size_t{39} * 16, {1, 0, 1}},  // past the last record: the next track
        {{0, 1, 1, 1}, std::size_t{39} * 16, {1, 0, 1}},   // past the only side: the next track
        {{40, 0, 1, 1}, 0, {}},                            // the disk is full: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.records);
        SectorAddress position = c.from;
        const Bytes bytes =
            written_by([&](std::FILE* out) { fill_remaining_sectors(position, out); });
        ASSERT_EQ(bytes.size(), c.records * 272);
        EXPECT_EQ(position.track, 40);
        EXPECT_EQ(position.head, 0);
        EXPECT_EQ(position.record, 1);
        if (c.records == 0) continue;
        EXPECT_EQ(test::slice(bytes, 0, 3), c.first_header);
        for (std::size_t k = 0; k < c.records; ++k) {
            ASSERT_EQ(test::slice(bytes, 272 * k + 16, 256), Bytes(256, 0xFF)) << k;
        }
        // The last record written is track 39, record 16.
        EXPECT_EQ(test::slice(bytes, bytes.size() - 272, 4), (Bytes{0x27, 0x00, 0x10, 0x01}));
    }
}

// A whole image made as the run makes it, from a raw image file in `dir`.
Bytes d88_from_raw(const test::ScratchDir& dir, const Bytes& raw) {
    const std::string raw_name = (dir.path / "raw.dsk").string();
    test::write_file(raw_name, raw);
    return written_by([&](std::FILE* out) {
        write_d88_header(out);
        SectorAddress position{0, 0, 1, 1};
        copy_file_to_sectors(raw_name.c_str(), position, out);
        fill_remaining_sectors(position, out);
    });
}

// Every one of the 640 records: the right C H R N header, then the raw
// image's block k where the raw image has a full block k, else 0xFF.
void expect_disk_of(const Bytes& d88, const Bytes& raw) {
    ASSERT_EQ(d88.size(), 174'768u);
    for (std::size_t k = 0; k < 640; ++k) {
        SCOPED_TRACE(k);
        const std::size_t at = 688 + 272 * k;
        const Bytes header{static_cast<std::uint8_t>(k / 16),
                           0,
                           static_cast<std::uint8_t>(k % 16 + 1),
                           1,
                           0x10,
                           0x00,
                           0,
                           0,
                           0,
                           0,
                           0,
                           0,
                           0,
                           0,
                           0x00,
                           0x01};
        ASSERT_EQ(test::slice(d88, at, 16), header);
        const bool copied = 256 * (k + 1) <= raw.size();
        ASSERT_EQ(test::slice(d88, at + 16, 256),
                  copied ? test::slice(raw, 256 * k, 256) : Bytes(256, 0xFF));
    }
}

TEST(D88Image, CopiesEveryFullBlockAndFillsTheRest) {
    const std::size_t sizes[] = {
        0,              // all 640 records 0xFF
        24'576,         // a run's raw image: records 0-95 copied
        24'576 + 100,   // the short last block is dropped
        163'840,        // fills the disk exactly: nothing to fill, no message
        163'840 + 255,  // less than a further block: dropped, no message
    };
    test::ScratchDir dir;
    for (const std::size_t size : sizes) {
        SCOPED_TRACE(size);
        const Bytes raw = test::counting_bytes(size, 0x0A);
        expect_disk_of(d88_from_raw(dir, raw), raw);
    }
    const Bytes raw = test::counting_bytes(24'576, 0x0A);
    EXPECT_EQ(d88_from_raw(dir, raw + Bytes(100, 0x1A)), d88_from_raw(dir, raw));
}

// The failures end the process, so they run in a death test's child, whose
// standard output is sent to standard error, where the test can read it.
template <typename Statement>
void with_stdout_on_stderr(Statement statement) {
    std::fflush(stdout);
    dup2(fileno(stderr), fileno(stdout));
    statement();
}

// (On Windows the child's "\r\n" line ends reach the test as "\n".)
::testing::Matcher<const std::string&> prints_exactly(const std::string& text) {
    return ::testing::Eq(text);
}

std::string test_name() {
    return ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

// What the run does with a raw image: a new D88 file, its header, the copy.
void copy_into_new_d88(const std::string& raw_name, const std::string& d88_name) {
    std::FILE* out = std::fopen(d88_name.c_str(), "wb");
    if (out == nullptr) {
        std::printf("the test cannot create %s\n", d88_name.c_str());
        std::exit(2);
    }
    write_d88_header(out);
    SectorAddress position{0, 0, 1, 1};
    copy_file_to_sectors(raw_name.c_str(), position, out);
    std::fclose(out);
}

TEST(D88ImageDeathTest, DiskFullAfterTheLastSector) {
    const test::ScratchDir dir(test_name());
    const std::string raw_name = (dir.path / "big.dsk").string();
    const std::string d88_name = (dir.path / "big.d88").string();
    test::write_file(raw_name, test::counting_bytes(163'840 + 256, 0x0D));

    EXPECT_EXIT(with_stdout_on_stderr([&] { copy_into_new_d88(raw_name, d88_name); }),
                ::testing::ExitedWithCode(1), prints_exactly("disk full\n"));
    // The header and all 640 records were written; the further block was not.
    EXPECT_EQ(test::read_file(d88_name).size(), 174'768u);
}

TEST(D88ImageDeathTest, RawImageThatCannotBeOpened) {
    const test::ScratchDir dir(test_name());
    const std::string raw_name = (dir.path / "missing.dsk").string();
    const std::string d88_name = (dir.path / "out.d88").string();
    EXPECT_EXIT(with_stdout_on_stderr([&] { copy_into_new_d88(raw_name, d88_name); }),
                ::testing::ExitedWithCode(1),
                prints_exactly("cannot open " + raw_name + " for reading\n"));
    EXPECT_EQ(test::read_file(d88_name).size(), 688u);  // the header alone
}

#if !defined(_WIN32)
TEST(D88ImageDeathTest, RawImageThatCannotBeRead) {
    const test::ScratchDir dir(test_name());
    const std::string raw_name = dir.path.string();  // a directory opens but cannot be read
    const std::string d88_name = (dir.path / "out.d88").string();
    EXPECT_EXIT(with_stdout_on_stderr([&] { copy_into_new_d88(raw_name, d88_name); }),
                ::testing::ExitedWithCode(1), prints_exactly("cannot read " + raw_name + "\n"));
}
#endif

}  // namespace
}  // namespace zolvane
