#include "media/d88_image.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#if defined(_WIN32)
#include <io.h>
#define dup2 _dup2
#define fileno _fileno
#else
#include <unistd.h>
#endif

#include "images/read_back_output.hpp"
#include "media/image_formats.hpp"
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

// The image as composed from `sectors`, as bytes.
Bytes composed_from(const Bytes& sectors) {
    static D88Image image;
    compose_d88_image(sectors, image);
    return {image.begin(), image.end()};
}

TEST(D88Image, Header) {
    const Bytes header = test::slice(composed_from({}), 0, 688);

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
        const char* label;
        SectorAddress position;
        Bytes bytes;
    };
    // C H R N, sectors in track 16 -> 10 00, density/deleted/status/reserved 0, 256 bytes -> 00 01
    const Case cases[] = {
        {"track 0, record 1",
         {0, 0, 1, 1},
         {0x00, 0x00, 0x01, 0x01, 0x10, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x01}},
        {"track 39, record 16",
         {39, 0, 16, 1},
         {0x27, 0x00, 0x10, 0x01, 0x10, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x01}},
        {"only the low bytes are written",
         {-1, 0x1A5, 0x1234, 0x7FFFFFFF},
         {0xFF, 0xA5, 0x34, 0xFF, 0x10, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x01}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::array<std::uint8_t, 16> header{};
        put_sector_header(header, c.position);
        EXPECT_EQ(Bytes(header.begin(), header.end()), c.bytes);
    }
}

TEST(D88Image, AdvanceSector) {
    struct Case {
        const char* label;
        SectorAddress from, to;
    };
    const Case cases[] = {
        {"the next record", {0, 0, 1, 1}, {0, 0, 2, 1}},
        {"the track's last record", {0, 0, 15, 1}, {0, 0, 16, 1}},
        {"one side: past record 16 is the next track", {0, 0, 16, 1}, {1, 0, 1, 1}},
        {"after the raw image's last sector", {5, 0, 16, 1}, {6, 0, 1, 1}},
        {"past the disk's last sector", {39, 0, 16, 1}, {40, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SectorAddress position = c.from;
        advance_sector(position);
        EXPECT_EQ(position.track, c.to.track);
        EXPECT_EQ(position.head, c.to.head);
        EXPECT_EQ(position.record, c.to.record);
        EXPECT_EQ(position.size_code, c.to.size_code);
    }
}

// A raw image of `size` bytes in which no two neighbouring 256-byte blocks
// are alike, so that a block taken from the wrong place shows.
Bytes raw_image(std::size_t size) {
    Bytes raw = test::counting_bytes(size, 0x0A);
    for (std::size_t i = 0; i < size; ++i)
        raw[i] = static_cast<std::uint8_t>(raw[i] + i / 256 * 31);
    return raw;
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
    struct Case {
        const char* label;
        std::size_t size;
    };
    const Case cases[] = {
        {"no sectors: every record 0xFF", 0},
        {"a run's raw image: records 0-95 copied", 24'576},
        {"a short last block is dropped", 24'576 + 100},
        {"fills the disk exactly", 163'840},
        {"blocks beyond the disk are not used", 163'840 + 512},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Bytes raw = raw_image(c.size);
        expect_disk_of(composed_from(raw), raw);
    }
    const Bytes raw = raw_image(24'576);
    EXPECT_EQ(composed_from(raw + Bytes(100, 0x1A)), composed_from(raw));
}

// The D88 step of a run on the raw image file `raw_name`, which should hold
// `written`, with the D88 image made from `written` in memory beside it.
void write_d88_image(const std::string& raw_name, const Bytes& written, std::FILE* out) {
    RawDisk raw{};
    std::copy_n(written.begin(), raw.size(), raw.begin());
    static D88Image made;
    compose_d88_image(raw, made);
    write_read_back_output(out, image_format(ImageKind::d88), raw_name.c_str(), raw, made);
}

TEST(D88Image, RawImageReadBackAsWrittenGivesTheWholeDisk) {
    const test::ScratchDir dir;
    const std::string raw_name = (dir.path / "raw.dsk").string();
    const Bytes raw = raw_image(24'576);
    test::write_file(raw_name, raw);
    expect_disk_of(written_by([&](std::FILE* out) { write_d88_image(raw_name, raw, out); }), raw);
}

// The failures end the process, so they run in a death test's child, whose
// standard output is sent to standard error, where the test can read it.
template <typename Statement>
void with_stdout_on_stderr(Statement statement) {
    std::fflush(stdout);
    dup2(fileno(stderr), fileno(stdout));
    statement();
}

std::string test_name() {
    return ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

// The failures of the copy, on a raw image that should be the 24,576 bytes
// `run_raw`. Each stops the run before the fill: the D88 file then holds the
// header and the records copied so far (all 640 when the disk is full).
TEST(D88ImageDeathTest, FailuresOfTheCopy) {
    const test::ScratchDir dir(test_name());
    const std::string raw_name = (dir.path / "raw.dsk").string();
    const std::string d88_name = (dir.path / "out.d88").string();
    const Bytes run_raw = raw_image(24'576);
    const auto changed_at = [&](std::size_t offset) {
        Bytes raw = run_raw;
        raw[offset] ^= 0x01;
        return raw;
    };
    enum class Raw { missing, directory, file };
    struct Case {
        const char* label;
        Raw raw;
        Bytes bytes;
        std::string out;
        std::size_t d88_size;  // 688 + 272 per record copied
    };
    const std::string changed = raw_name + " changed before it was read back\n";
    const Case cases[] = {
        {"a further block after the last sector", Raw::file,
         run_raw + test::counting_bytes(163'840 + 256 - 24'576, 0x1A), "disk full\n", 174'768},
        {"missing", Raw::missing, {}, "cannot open " + raw_name + " for reading\n", 688},
#if !defined(_WIN32)
        // A directory opens for reading on POSIX systems but cannot be read.
        {"a directory", Raw::directory, {}, "cannot read " + raw_name + "\n", 688},
#endif
        {"empty", Raw::file, {}, changed, 688},
        {"one byte short", Raw::file, test::slice(run_raw, 0, 24'575), changed, 688 + 272 * 95},
        {"last byte of the boot track", Raw::file, changed_at(4'095), changed, 688 + 272 * 96},
        {"first byte of the payload", Raw::file, changed_at(4'096), changed, 688 + 272 * 96},
        {"last byte", Raw::file, changed_at(24'575), changed, 688 + 272 * 96},
        // A file that "wb" cannot shorten, such as a whole disk's device,
        // keeps old sectors behind the ones written.
        {"one byte long", Raw::file, run_raw + Bytes{0xFF}, changed, 688 + 272 * 96},
        {"one block long", Raw::file, run_raw + Bytes(256, 0xFF), changed, 688 + 272 * 97},
        {"a whole disk", Raw::file, run_raw + Bytes(163'840 - 24'576, 0xFF), changed, 174'768},
        // Short of the further block that tells a full disk.
        {"a whole disk and one byte", Raw::file, run_raw + Bytes(163'841 - 24'576, 0xFF), changed,
         174'768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::error_code ignored;
        std::filesystem::remove_all(raw_name, ignored);
        if (c.raw == Raw::directory) std::filesystem::create_directory(raw_name);
        if (c.raw == Raw::file) test::write_file(raw_name, c.bytes);

        // Everything it printed, whole (on Windows the child's "\r\n" line
        // ends reach the test as "\n").
        EXPECT_EXIT(with_stdout_on_stderr([&] {
                        std::FILE* out = std::fopen(d88_name.c_str(), "wb");
                        if (out == nullptr) {
                            std::printf("the test cannot create %s\n", d88_name.c_str());
                            std::exit(2);
                        }
                        write_d88_image(raw_name, run_raw, out);
                        std::fclose(out);
                    }),
                    ::testing::ExitedWithCode(1), ::testing::Eq(c.out));
        // Read without throwing: a death test's child that runs the test
        // again from its start (as on Windows) passes here before its case.
        std::error_code missing;
        EXPECT_EQ(std::filesystem::file_size(d88_name, missing), c.d88_size);
    }
}

}  // namespace
}  // namespace zolvane
