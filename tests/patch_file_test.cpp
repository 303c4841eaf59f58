#include "convert/patch_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "support/files.hpp"

namespace zolvane {
namespace {

using test::Bytes;
using test::operator+;
using test::patch_record;

ProgramImage starting_image() {
    ProgramImage image;
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 13);
    return image;
}

PatchResult apply_file(const Bytes& file, ProgramImage& image) {
    return test::read_from(file, [&](std::FILE* in) { return apply_patch_records(in, image); });
}

// The first offset at which two images differ, or -1: whole images are too
// large for readable failure messages.
long first_difference(const ProgramImage& a, const ProgramImage& b) {
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) return static_cast<long>(i);
    }
    return -1;
}

using Writes = std::vector<std::pair<std::size_t, std::uint8_t>>;

struct PatchCase {
    const char* name;
    Bytes file;
    PatchOutcome outcome;
    long long record_offset;  // checked for the bad outcomes only
    Writes writes;            // the image bytes that differ afterwards (applied files only)
};

const Bytes kEndOfLine{0x0A, 0x0D, 0x1A};

const PatchCase kCases[] = {
    {"empty file", {}, PatchOutcome::applied, 0, {}},
    {"length 0 is four bytes and changes nothing, at any address",
     patch_record(0xFFFF, {}) + patch_record(0x10, {0xAA}) + patch_record(0x4000, {}),
     PatchOutcome::applied,
     0,
     {{0x10, 0xAA}}},
    {"last byte of the image",
     patch_record(20'486, {0x5C}),
     PatchOutcome::applied,
     0,
     {{20'486, 0x5C}}},
    {"header bytes only",
     patch_record(0, {1, 2, 3, 4, 5, 6, 7}),
     PatchOutcome::applied,
     0,
     {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}}},
    {"screen cell 0: attribute and character in the final layout",
     patch_record(0x4807, {0x0F}) + patch_record(0x4C07, {'A'}),
     PatchOutcome::applied,
     0,
     {{0x4807, 0x0F}, {0x4C07, 'A'}}},
    {"the later of two overlapping records decides",
     patch_record(100, {1, 2, 3}) + patch_record(101, {9, 8}) + patch_record(99, {7}),
     PatchOutcome::applied,
     0,
     {{99, 7}, {100, 1}, {101, 9}, {102, 8}}},
    {"line-end and end-of-file bytes are data, in the fields too",
     patch_record(0x0A0D, kEndOfLine) + patch_record(0x1A1A, kEndOfLine),
     PatchOutcome::applied,
     0,
     {{0x0A0D, 0x0A},
      {0x0A0E, 0x0D},
      {0x0A0F, 0x1A},
      {0x1A1A, 0x0A},
      {0x1A1B, 0x0D},
      {0x1A1C, 0x1A}}},
    {"a stub of one byte ends the file",
     patch_record(5, {0x42}) + Bytes{0x03},
     PatchOutcome::applied,
     0,
     {{5, 0x42}}},
    {"a stub with a complete length of 0 ends the file",
     patch_record(5, {0x42}) + Bytes{0, 0, 0x34},
     PatchOutcome::applied,
     0,
     {{5, 0x42}}},
    {"a record that ends exactly at the image's end",
     patch_record(20'480, Bytes(7, 0xEE)),
     PatchOutcome::applied,
     0,
     {{20'480, 0xEE},
      {20'481, 0xEE},
      {20'482, 0xEE},
      {20'483, 0xEE},
      {20'484, 0xEE},
      {20'485, 0xEE},
      {20'486, 0xEE}}},

    {"one byte beyond the image",
     patch_record(1, {1}) + patch_record(20'480, Bytes(8, 0xEE)),
     PatchOutcome::does_not_fit,
     5,
     {}},
    {"the largest address and length",
     Bytes{0xFF, 0xFF, 0xFF, 0xFF} + Bytes(65'535, 0),
     PatchOutcome::does_not_fit,
     0,
     {}},
    {"address beyond the image", patch_record(0x5007, {1}), PatchOutcome::does_not_fit, 0, {}},
    {"the end of the file inside the address",
     patch_record(1, {1}) + Bytes{2, 0, 0x10},
     PatchOutcome::cut_short,
     5,
     {}},
    {"the end of the file right after the length", Bytes{1, 0}, PatchOutcome::cut_short, 0, {}},
    {"the end of the file inside the data",
     patch_record(1, {1}) + patch_record(0, {}) + Bytes{4, 0, 0, 1, 9, 9},
     PatchOutcome::cut_short,
     9,
     {}},
    {"a record beyond the image whose data is missing too",
     Bytes{0x10, 0, 0xFF, 0xFF},
     PatchOutcome::does_not_fit,
     0,
     {}},
};

TEST(PatchFile, Records) {
    for (const PatchCase& c : kCases) {
        SCOPED_TRACE(c.name);
        ProgramImage image = starting_image();
        const PatchResult result = apply_file(c.file, image);
        ASSERT_EQ(result.outcome, c.outcome);
        if (c.outcome != PatchOutcome::applied) {
            EXPECT_EQ(result.record_offset, c.record_offset);
            continue;
        }
        ProgramImage expected = starting_image();
        for (const auto& [offset, value] : c.writes) expected[offset] = value;
        EXPECT_EQ(first_difference(image, expected), -1);
    }
}

// How the one reader ends a file's records, for the pipeline and show
// alike: the records it hands out, how the file ends and where.
TEST(PatchFile, ReaderEnds) {
    const struct {
        const char* name;
        Bytes file;
        std::uint64_t records;
        PatchEnd end;
        std::uint64_t offset;  // the end of the file, or where the last record starts
    } cases[] = {
        {"nothing at all", {}, 0, PatchEnd::clean, 0},
        {"a whole record", patch_record(3, {1, 2}), 1, PatchEnd::clean, 6},
        {"a record of length 0, at any address", patch_record(0xFFFF, {}), 1, PatchEnd::clean, 4},
        {"one byte of a length", patch_record(3, {1}) + Bytes{7}, 1, PatchEnd::in_length, 5},
        {"a length of 0", patch_record(3, {1}) + Bytes{0, 0}, 1, PatchEnd::after_zero_length, 5},
        {"a length of 0 and an address byte", Bytes{0, 0, 9}, 0, PatchEnd::after_zero_length, 0},
        {"a length and no address", Bytes{1, 0}, 0, PatchEnd::cut_short, 0},
        {"data cut short", patch_record(3, {1}) + Bytes{2, 0, 0, 0, 1}, 1, PatchEnd::cut_short, 5},
        {"one byte beyond the image", patch_record(20'486, {1, 2}), 0, PatchEnd::does_not_fit, 0},
    };
    static PatchReader reader;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::read_from(c.file, [&](std::FILE* in) {
            start_patch_reading(reader, in);
            PatchRecord record{};
            std::uint64_t records = 0;
            while (next_patch_record(reader, record)) ++records;
            EXPECT_EQ(records, c.records);
            EXPECT_EQ(reader.ended, c.end);
            EXPECT_EQ(patch_reading_offset(reader), c.offset);
            return 0;
        });
    }
}

// A file of some hundred KiB: records as long as the image, records of
// every short length and zero-length ones, so that the ends of the reader's
// blocks fall inside many records' data; it ends with one record of each
// length from 1 to 40, side by side. `expected` gets the records applied one
// by one.
Bytes long_file(ProgramImage& expected) {
    Bytes file;
    const auto add = [&](unsigned address, const Bytes& data) {
        file = file + patch_record(address, data);
        std::copy(data.begin(), data.end(), expected.begin() + address);
    };
    for (unsigned i = 0; file.size() < 300'000; ++i) {
        const unsigned length = i % 7 == 6 ? 20'487 - i % 5 : 1 + i % 40;
        add((i * 4'099) % (20'488 - length), test::counting_bytes(length, i));
        if (i % 9 == 0) file = file + patch_record(0x7777, {});
    }
    for (unsigned length = 1, address = 0; length <= 40; address += length, ++length) {
        add(address, test::counting_bytes(length, 200 + length));
    }
    return file;
}

// Records cut by the ends of the reader's buffer land whole, and a bad record
// far into the file is reported at its own offset.
TEST(PatchFile, LongFiles) {
    ProgramImage expected = starting_image();
    const Bytes file = long_file(expected);
    ProgramImage image = starting_image();
    ASSERT_EQ(apply_file(file, image).outcome, PatchOutcome::applied);
    EXPECT_EQ(first_difference(image, expected), -1);

    const auto bad_offset = static_cast<long long>(file.size());
    for (const auto& [name, tail, outcome] :
         {std::tuple{"does not fit", patch_record(20'000, Bytes(488, 1)),
                     PatchOutcome::does_not_fit},
          std::tuple{"cut short", Bytes{4, 0, 0, 0, 1}, PatchOutcome::cut_short}}) {
        SCOPED_TRACE(name);
        const PatchResult result = apply_file(file + tail, image);
        EXPECT_EQ(result.outcome, outcome);
        EXPECT_EQ(result.record_offset, bad_offset);
    }
}

// A patch file built record by record, with the image that applying it
// should give.
struct PatchFileBuilder {
    Bytes file;
    ProgramImage expected = starting_image();

    void add(unsigned address, const Bytes& data) {
        file = file + patch_record(address, data);
        std::copy(data.begin(), data.end(), expected.begin() + address);
    }

    // Valid records up to file offset `end`, none longer than 20,004 bytes.
    void add_records_up_to(std::size_t end) {
        for (unsigned i = 0; file.size() < end; ++i) {
            const std::size_t left = end - file.size();
            const std::size_t length = left > 20'012 ? 20'000 : left - 4;
            add((i * 4'099) % (20'488 - static_cast<unsigned>(length)),
                test::counting_bytes(length, i));
        }
    }
};

// The reader takes the file in blocks of 64 KiB.
constexpr std::size_t kBlockEnd = std::size_t{64} * 1024;

// A record of `length` bytes at `address`, put `before` bytes ahead of the
// first block's end, so that the end (or a failing read) falls there inside
// it.
struct BlockEdgeCase {
    const char* name;
    unsigned length, address;
    std::size_t before;
};

// Each case puts a record
// `before` bytes ahead of the first block's end, so that the end falls there
// inside it; a short record follows. The cut record must land whole, the one
// behind it too, and a bad record behind both is reported at its own offset.
TEST(PatchFile, RecordsCutByTheEndOfABlock) {
    constexpr unsigned kLongest = 20'487;  // the whole image, at address 0
    const BlockEdgeCase cases[] = {
        {"the block ends where a record begins", 3, 0x100, 0},
        {"after the first byte of the length", 3, 0x100, 1},
        {"after the length", 3, 0x100, 2},
        {"after the first byte of the address", 3, 0x100, 3},
        {"after the header", 3, 0x100, 4},
        {"inside a record of length 0", 0, 0x100, 2},
        {"inside a short record's data", 5, 0x100, 6},
        {"at a short record's last byte", 5, 0x100, 8},
        {"inside the longest record's header", kLongest, 0, 2},
        {"after the longest record's header", kLongest, 0, 4},
        {"4 bytes of the longest record beyond the end", kLongest, 0, 4 + kLongest - 4},
        {"3 bytes of the longest record beyond the end", kLongest, 0, 4 + kLongest - 3},
        {"2 bytes of the longest record beyond the end", kLongest, 0, 4 + kLongest - 2},
        {"1 byte of the longest record beyond the end", kLongest, 0, 4 + kLongest - 1},
        {"the longest record ends at the block's end", kLongest, 0, 4 + kLongest},
    };
    for (const BlockEdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        PatchFileBuilder builder;
        builder.add_records_up_to(kBlockEnd - c.before);
        ASSERT_EQ(builder.file.size(), kBlockEnd - c.before);
        builder.add(c.address, test::counting_bytes(c.length, 0x0A));
        builder.add(0x5000, {0x0D, 0x0A, 0x1A});
        ProgramImage image = starting_image();
        ASSERT_EQ(apply_file(builder.file, image).outcome, PatchOutcome::applied);
        EXPECT_EQ(first_difference(image, builder.expected), -1);

        const PatchResult cut = apply_file(builder.file + Bytes{4, 0, 0, 0, 1}, image);
        EXPECT_EQ(cut.outcome, PatchOutcome::cut_short);
        EXPECT_EQ(cut.record_offset, static_cast<long long>(builder.file.size()));
    }
}

#if !defined(_WIN32)
TEST(PatchFile, ReadErrorIsNotAnEndOfFile) {
    std::FILE* in = std::fopen(".", "rb");  // opens, but reading a directory fails
    ASSERT_NE(in, nullptr);
    ProgramImage image = starting_image();
    EXPECT_EQ(apply_patch_records(in, image).outcome, PatchOutcome::read_error);
    std::fclose(in);
    EXPECT_EQ(first_difference(image, starting_image()), -1);
}
#endif

#if defined(__GLIBC__)
// A stream over `content` whose reads fail once the first `good` bytes have
// been handed out, as a disk does that fails in the middle of a file.
struct FailingSource {
    const Bytes& content;
    std::size_t good = 0;
    std::size_t served = 0;
};

ssize_t read_until_failure(void* cookie, char* buffer, std::size_t size) {
    FailingSource& source = *static_cast<FailingSource*>(cookie);
    if (source.served >= source.good) {
        errno = EIO;
        return -1;
    }
    const std::size_t count =
        std::min(size, std::min(source.good, source.content.size()) - source.served);
    std::memcpy(buffer, source.content.data() + source.served, count);
    source.served += count;
    return static_cast<ssize_t>(count);
}
#endif

// A read that fails after the first block is a read error wherever it falls,
// never the end of the file: not a clean end, not a record cut short and not
// a record that does not fit.
TEST(PatchFile, ReadErrorAfterTheFirstBlock) {
#if defined(__GLIBC__)
    const BlockEdgeCase cases[] = {
        {"where a record begins", 3, 0x100, 0},
        {"inside a record's header", 3, 0x100, 2},
        {"inside a record's data", 10, 0x100, 6},
        {"inside the data of a record of the whole image", 20'487, 0, 20'000},
        {"in the header of a record too long for the image", 0xFFFF, 0x10, 2},
    };
    for (const BlockEdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        PatchFileBuilder builder;
        builder.add_records_up_to(kBlockEnd - c.before);
        builder.file = builder.file + patch_record(c.address, test::counting_bytes(c.length, 1)) +
                       patch_record(0x200, {1, 2});
        FailingSource source{builder.file, kBlockEnd};
        std::FILE* in = fopencookie(&source, "rb", {read_until_failure, nullptr, nullptr, nullptr});
        ASSERT_NE(in, nullptr);
        ProgramImage image = starting_image();
        EXPECT_EQ(apply_patch_records(in, image).outcome, PatchOutcome::read_error);
        std::fclose(in);
    }
#else
    GTEST_SKIP() << "needs glibc's fopencookie";
#endif
}

// A read that brings some bytes and then fails is a read error, whatever
// those bytes hold; but a record found bad before any read fails is told
// as bad, at its own offset: the reader does not read ahead of it.
TEST(PatchFile, ReadErrorAgainstABadRecord) {
#if defined(__GLIBC__)
    PatchFileBuilder up_to_the_block_end;
    up_to_the_block_end.add_records_up_to(kBlockEnd - kPatchRecordHeaderSize);
    struct Case {
        const char* name;
        Bytes file;
        std::size_t good;  // bytes handed out before the reads fail
        PatchOutcome outcome;
        long long record_offset;  // checked for a bad record only
    };
    const Case cases[] = {
        {"a record that does not fit among the bytes that came",
         patch_record(1, {1}) + patch_record(20'487, {1}) + patch_record(2, {2}), 15,
         PatchOutcome::read_error, 0},
        {"a record that does not fit, its header ending at the block's end",
         up_to_the_block_end.file + patch_record(0x5000, Bytes(10, 1)), kBlockEnd,
         PatchOutcome::does_not_fit, static_cast<long long>(kBlockEnd - kPatchRecordHeaderSize)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FailingSource source{c.file, c.good};
        std::FILE* in = fopencookie(&source, "rb", {read_until_failure, nullptr, nullptr, nullptr});
        ASSERT_NE(in, nullptr);
        ProgramImage image = starting_image();
        const PatchResult result = apply_patch_records(in, image);
        std::fclose(in);
        EXPECT_EQ(result.outcome, c.outcome);
        if (c.outcome == PatchOutcome::does_not_fit) {
            EXPECT_EQ(result.record_offset, c.record_offset);
        }
    }
#else
    GTEST_SKIP() << "needs glibc's fopencookie";
#endif
}

}  // namespace
}  // namespace zolvane
