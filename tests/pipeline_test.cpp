// The two steps every program makes its images with: the finished program
// image from "zolvane.bin" and "patch.bin", and the three images from it and
// the loader; each step's outcome, and the order in which it reads.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "convert/finished_program.hpp"
#include "media/image_set.hpp"
#include "support/files.hpp"

namespace zolvane {
namespace {

using test::Bytes;
using test::operator+;

// Byte 0x4807 of the image is the first byte of the finished screen: cell
// 0's attribute, which rearrangement sets to 0x0F for row 0.
constexpr std::size_t kScreenStart = 0x4807;

struct ProgramCase {
    const char* label;
    bool program_readable;
    Bytes patch;
    bool patch_readable;
    ProgramOutcome outcome;
    long long record_offset;
    bool patch_asked;  // the patch file is asked for only once the program is read
};

#if !defined(_WIN32)
// A stream whose reads fail: a directory opens for reading on POSIX
// systems, but cannot be read.
std::FILE* unreadable_stream() {
    return std::fopen(".", "rb");
}
#endif

TEST(Pipeline, FinishedProgramOutcomes) {
#if defined(_WIN32)
    GTEST_SKIP() << "needs a stream that opens and cannot be read";
#else
    const Bytes over_screen = test::patch_record(kScreenStart, {0xAA});
    const Bytes good = test::patch_record(0, {0x11, 0x22});
    const ProgramCase cases[] = {
        {"patched after the screen is finished", true, good + over_screen, true,
         ProgramOutcome::made, 0, true},
        {"a program image that cannot be read", false, good, true,
         ProgramOutcome::program_unreadable, 0, false},
        {"a patch file that cannot be read",
         true,
         {},
         false,
         ProgramOutcome::patch_unreadable,
         0,
         true},
        {"a record beyond the image", true, good + test::patch_record(20'486, {1, 2}), true,
         ProgramOutcome::patch_does_not_fit, 6, true},
        {"a record cut short", true, good + Bytes{2, 0, 0, 0, 1}, true,
         ProgramOutcome::patch_cut_short, 6, true},
    };
    for (const ProgramCase& c : cases) {
        SCOPED_TRACE(c.label);
        static ProgramImage image;
        image.fill(0x5A);
        bool asked = false;
        const FinishedProgram finished = test::read_from(Bytes{7, 6, 5}, [&](std::FILE* program) {
            std::FILE* in = c.program_readable ? program : unreadable_stream();
            return test::read_from(c.patch, [&](std::FILE* patch) {
                std::FILE* patch_in = c.patch_readable ? patch : unreadable_stream();
                const FinishedProgram made = make_finished_program(in, image, [&] {
                    asked = true;
                    return patch_in;
                });
                if (patch_in != patch) std::fclose(patch_in);
                if (in != program) std::fclose(in);
                return made;
            });
        });
        EXPECT_EQ(finished.outcome, c.outcome);
        EXPECT_EQ(finished.record_offset, c.record_offset);
        EXPECT_EQ(asked, c.patch_asked);
        if (c.outcome != ProgramOutcome::made) continue;
        // The file's three bytes and zeros behind them, the first patch record
        // over them, the screen finished and then the second record over it.
        EXPECT_EQ(image[0], 0x11);
        EXPECT_EQ(image[1], 0x22);
        EXPECT_EQ(image[2], 5);
        EXPECT_EQ(image[3], 0);
        EXPECT_EQ(image[kScreenStart], 0xAA);
        EXPECT_EQ(image[kScreenStart + 1], 0x0F);
    }
#endif
}

// The same, from two streams opened before.
TEST(Pipeline, FinishedProgramFromTwoStreams) {
    static ProgramImage image;
    const FinishedProgram finished = test::read_from(Bytes{}, [&](std::FILE* program) {
        return test::read_from(
            test::patch_record(1, {0x33}) + Bytes{0xFF, 0xFF, 0, 0},
            [&](std::FILE* patch) { return make_finished_program(program, patch, image); });
    });
    EXPECT_EQ(finished.outcome, ProgramOutcome::patch_does_not_fit);
    EXPECT_EQ(finished.record_offset, 5);
    EXPECT_EQ(image[1], 0x33);
}

// A program image whose payload byte p is p % 251, and a loader of 300
// bytes, of which 256 are read.
ProgramImage patterned_program() {
    ProgramImage program{};
    for (std::size_t p = 0; p < 20'480; ++p) program[7 + p] = static_cast<std::uint8_t>(p % 251);
    return program;
}

TEST(Pipeline, ImageSetMadeWithTheLoaderReadAfterTheTape) {
    static const ProgramImage program = patterned_program();
    static ImageSet images;
    images = {};
    bool tape_made_first = false;
    const bool made = test::read_from(test::counting_bytes(300, 0x40), [&](std::FILE* loader) {
        return make_image_set(program, images, [&] {
            tape_made_first = images.tape[0] == 0xD3 && images.tape[9] == 0xD3 &&
                              images.tape[10] == 'M' && images.tape[13] == 'N' &&
                              images.tape[15] == 0 && images.tape[16] == 0 &&
                              images.tape[17] == 1 && images.tape[20'495] == 20'479 % 251;
            return loader;
        });
    });
    ASSERT_TRUE(made);
    EXPECT_TRUE(tape_made_first);
    // The boot track: the loader's first 256 bytes, then 0xFF.
    EXPECT_EQ(images.boot_track[0], 0x40);
    EXPECT_EQ(images.boot_track[255], 0x3F);
    EXPECT_EQ(images.boot_track[256], 0xFF);
    EXPECT_EQ(images.boot_track[4'095], 0xFF);
    // The raw image: the boot track, then the payload.
    EXPECT_EQ(images.raw[0], 0x40);
    EXPECT_EQ(images.raw[4'095], 0xFF);
    EXPECT_EQ(images.raw[4'097], 1);
    EXPECT_EQ(images.raw[24'575], 20'479 % 251);
    // The D88 image made from the raw image: its size in the header, record
    // 0's data the loader, record 16's the payload, record 96's 0xFF.
    EXPECT_EQ(images.d88[28], 0xB0);
    EXPECT_EQ(images.d88[29], 0xAA);
    EXPECT_EQ(images.d88[30], 0x02);
    EXPECT_EQ(images.d88[688 + 16], 0x40);
    EXPECT_EQ(images.d88[688 + 16 * 272 + 16 + 1], 1);
    EXPECT_EQ(images.d88[688 + 96 * 272 + 16], 0xFF);
    EXPECT_EQ(images.d88[174'767], 0xFF);
}

TEST(Pipeline, ImageSetOfALoaderThatCannotBeRead) {
#if defined(_WIN32)
    GTEST_SKIP() << "needs a stream that opens and cannot be read";
#else
    static const ProgramImage program = patterned_program();
    static ImageSet images;
    images = {};
    std::FILE* loader = unreadable_stream();
    ASSERT_NE(loader, nullptr);
    EXPECT_FALSE(make_image_set(program, loader, images));
    std::fclose(loader);
    // The tape image alone is made.
    EXPECT_EQ(images.tape[0], 0xD3);
    EXPECT_EQ(images.tape[17], 1);
    EXPECT_EQ(images.raw[0], 0);
    EXPECT_EQ(images.d88[28], 0);
#endif
}

}  // namespace
}  // namespace zolvane
