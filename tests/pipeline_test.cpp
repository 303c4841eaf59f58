// The steps every program makes its images with: the finished program
// image from "zolvane.bin" and "patch.bin", where the records ended, and
// each image of the registry from it and the loader, made alone where it is
// the one asked for; the step, file and record that stop them.
#include "pipeline/pipeline.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "support/files.hpp"

namespace zolvane {
namespace {

using test::Bytes;
using test::operator+;

// Byte 0x4807 of the image is the first byte of the finished screen: cell
// 0's attribute, which rearrangement sets to 0x0F for row 0.
constexpr std::size_t kScreenStart = 0x4807;

#if !defined(_WIN32)
// A stream whose reads fail: a directory opens for reading on POSIX
// systems, but cannot be read.
std::FILE* unreadable_stream() {
    return std::fopen(".", "rb");
}
#endif

struct ProgramCase {
    const char* label;
    bool program_readable;
    Bytes patch;
    bool patch_readable;
    PipelineStep step;
    PipelineInput input;
    long long record_offset;
    RecordsEnd end;  // where the records ended, and how
};

TEST(Pipeline, FinishedProgramOutcomes) {
#if defined(_WIN32)
    GTEST_SKIP() << "needs a stream that opens and cannot be read";
#else
    const Bytes over_screen = test::patch_record(kScreenStart, {0xAA});
    const Bytes good = test::patch_record(0, {0x11, 0x22});
    const ProgramCase cases[] = {
        {"patched after the screen is finished",
         true,
         good + over_screen,
         true,
         PipelineStep::made,
         PipelineInput::program,
         0,
         {11, PatchEnd::clean}},
        {"ending inside a record's length",
         true,
         good + over_screen + Bytes{1},
         true,
         PipelineStep::made,
         PipelineInput::program,
         0,
         {11, PatchEnd::in_length}},
        {"a program image that cannot be read",
         false,
         good,
         true,
         PipelineStep::reading,
         PipelineInput::program,
         0,
         {}},
        {"a patch file that cannot be read",
         true,
         {},
         false,
         PipelineStep::reading,
         PipelineInput::patch,
         0,
         {0, PatchEnd::read_error}},
        {"a record beyond the image",
         true,
         good + test::patch_record(20'486, {1, 2}),
         true,
         PipelineStep::record_does_not_fit,
         PipelineInput::patch,
         6,
         {6, PatchEnd::does_not_fit}},
        {"a record cut short",
         true,
         good + Bytes{2, 0, 0, 0, 1},
         true,
         PipelineStep::record_cut_short,
         PipelineInput::patch,
         6,
         {6, PatchEnd::cut_short}},
    };
    for (const ProgramCase& c : cases) {
        SCOPED_TRACE(c.label);
        static ProgramImage image;
        static PatchWrites writes;
        image.fill(0x5A);
        writes.written.set(7);  // none of the records writes it
        RecordsEnd end;
        const PipelineResult finished = test::read_from(Bytes{7, 6, 5}, [&](std::FILE* program) {
            std::FILE* in = c.program_readable ? program : unreadable_stream();
            const PipelineResult read = read_program(in, image);
            if (in != program) std::fclose(in);
            if (read.step != PipelineStep::made) return read;
            return test::read_from(c.patch, [&](std::FILE* patch) {
                std::FILE* patch_in = c.patch_readable ? patch : unreadable_stream();
                const PipelineResult laid = lay_patch(patch_in, image, end, &writes);
                if (patch_in != patch) std::fclose(patch_in);
                return laid;
            });
        });
        EXPECT_EQ(finished.step, c.step);
        EXPECT_EQ(finished.input, c.input);
        EXPECT_EQ(finished.record_offset, c.record_offset);
        EXPECT_EQ(end.offset, c.end.offset);
        EXPECT_EQ(end.ended, c.end.ended);
        if (c.step != PipelineStep::made) continue;
        // The file's three bytes and zeros behind them, the first patch record
        // over them, the screen finished and then the second record over it.
        EXPECT_EQ(image[0], 0x11);
        EXPECT_EQ(image[1], 0x22);
        EXPECT_EQ(image[2], 5);
        EXPECT_EQ(image[3], 0);
        EXPECT_EQ(image[kScreenStart], 0xAA);
        EXPECT_EQ(image[kScreenStart + 1], 0x0F);
        // The bytes the records write, and no other.
        EXPECT_EQ(writes.written.count(), 3u);
        EXPECT_TRUE(writes.written[0] && writes.written[1] && writes.written[kScreenStart]);
    }
#endif
}

// The same, from streams opened before: a null patch is no patch at all,
// the screen finished with nothing laid over it.
TEST(Pipeline, FinishedProgramFromStreamsOpenedBefore) {
    static ProgramImage image;
    const PipelineResult finished = test::read_from(Bytes{}, [&](std::FILE* program) {
        return test::read_from(test::patch_record(1, {0x33}) + Bytes{0xFF, 0xFF, 0, 0},
                               [&](std::FILE* patch) {
                                   const OpenedInputs opened = {program, patch, nullptr};
                                   return make_program_image(opened, image);
                               });
    });
    EXPECT_EQ(finished.step, PipelineStep::record_does_not_fit);
    EXPECT_EQ(finished.input, PipelineInput::patch);
    EXPECT_EQ(finished.record_offset, 5);
    EXPECT_EQ(image[1], 0x33);

    image.fill(0x5A);
    const PipelineResult unpatched = test::read_from(Bytes{9}, [&](std::FILE* program) {
        const OpenedInputs opened = {program, nullptr, nullptr};
        return make_program_image(opened, image);
    });
    EXPECT_EQ(unpatched.step, PipelineStep::made);
    EXPECT_EQ(image[0], 9);
    EXPECT_EQ(image[1], 0);
    EXPECT_EQ(image[kScreenStart], 0x0F);
}

// A program file whose payload byte p is p % 251, and a loader of 300
// bytes, of which 256 are read. The screen lies in the payload's last
// 2,048 bytes, which the pipeline finishes: payload byte 18,000 lies before
// it.
Bytes patterned_program() {
    Bytes program(20'487, 0);
    for (std::size_t p = 0; p < 20'480; ++p) program[7 + p] = static_cast<std::uint8_t>(p % 251);
    return program;
}

// Every image from the three inputs, each in its room of the set.
TEST(Pipeline, EveryImageMade) {
    static PipelineImages made;
    made = {};
    const PipelineResult result = test::read_from(patterned_program(), [&](std::FILE* program) {
        return test::read_from(test::patch_record(9, {0x77}), [&](std::FILE* patch) {
            return test::read_from(test::counting_bytes(300, 0x40), [&](std::FILE* loader) {
                return make_images({program, patch, loader}, made);
            });
        });
    });
    ASSERT_EQ(result.step, PipelineStep::made);
    // The patch record over payload byte 2.
    EXPECT_EQ(made.program[9], 0x77);
    const auto tape = image_of(made.images, ImageKind::tape);
    EXPECT_EQ(tape[0], 0xD3);
    EXPECT_EQ(tape[17], 1);
    EXPECT_EQ(tape[18], 0x77);
    EXPECT_EQ(tape[18'016], 18'000 % 251);
    // The boot track: the loader's first 256 bytes, then 0xFF.
    EXPECT_EQ(made.boot_track[0], 0x40);
    EXPECT_EQ(made.boot_track[255], 0x3F);
    EXPECT_EQ(made.boot_track[256], 0xFF);
    EXPECT_EQ(made.boot_track[4'095], 0xFF);
    // The raw image: the boot track, then the payload.
    const auto raw = image_of(made.images, ImageKind::raw);
    EXPECT_EQ(raw[0], 0x40);
    EXPECT_EQ(raw[4'095], 0xFF);
    EXPECT_EQ(raw[4'097], 1);
    EXPECT_EQ(raw[4'098], 0x77);
    EXPECT_EQ(raw[4'096 + 18'000], 18'000 % 251);
    // The D88 image of the same disk: its size in the header, record 0's
    // data the loader, record 16's the payload, record 96's 0xFF.
    const auto d88 = image_of(made.images, ImageKind::d88);
    EXPECT_EQ(d88[28], 0xB0);
    EXPECT_EQ(d88[29], 0xAA);
    EXPECT_EQ(d88[30], 0x02);
    EXPECT_EQ(d88[688 + 16], 0x40);
    EXPECT_EQ(d88[688 + 16 * 272 + 16 + 1], 1);
    EXPECT_EQ(d88[688 + 16 * 272 + 16 + 2], 0x77);
    EXPECT_EQ(d88[688 + 96 * 272 + 16], 0xFF);
    EXPECT_EQ(d88[174'767], 0xFF);
}

// An image asked for alone is made alone, the same bytes as among all of
// them; one that holds no boot track is made without the loader.
TEST(Pipeline, AnImageMadeAloneIsTheSameAndTouchesNoOther) {
    static PipelineImages all;
    static ProgramImage program;
    static BootTrack boot_track;
    static ImageSet alone;
    const PipelineResult result = test::read_from(patterned_program(), [&](std::FILE* in) {
        return test::read_from(test::counting_bytes(300, 0x40), [&](std::FILE* loader) {
            return make_images({in, nullptr, loader}, all);
        });
    });
    ASSERT_EQ(result.step, PipelineStep::made);
    for (const ImageFormat& format : kImageFormats) {
        SCOPED_TRACE(format.file_name);
        alone.bytes.fill(0xA5);
        program = all.program;
        boot_track = all.boot_track;
        compose_image(format.kind,
                      {payload_of(program), format.from_boot_track ? &boot_track : nullptr}, alone);
        for (const ImageFormat& other : kImageFormats) {
            const auto bytes = image_of(alone, other.kind);
            if (other.kind == format.kind) {
                EXPECT_TRUE(std::ranges::equal(bytes, image_of(all.images, format.kind)));
            } else {
                EXPECT_EQ(std::ranges::count(bytes, 0xA5), static_cast<long>(bytes.size()))
                    << other.file_name << " was made too";
            }
        }
    }
}

// A loader that cannot be read stops the steps at it, with no image made.
TEST(Pipeline, ImagesOfALoaderThatCannotBeRead) {
#if defined(_WIN32)
    GTEST_SKIP() << "needs a stream that opens and cannot be read";
#else
    static PipelineImages made;
    made = {};
    std::FILE* loader = unreadable_stream();
    const PipelineResult result = test::read_from(patterned_program(), [&](std::FILE* in) {
        return make_images({in, nullptr, loader}, made);
    });
    std::fclose(loader);
    EXPECT_EQ(result.step, PipelineStep::reading);
    EXPECT_EQ(result.input, PipelineInput::loader);
    EXPECT_EQ(std::ranges::count(made.images.bytes, 0),
              static_cast<long>(made.images.bytes.size()));
#endif
}

}  // namespace
}  // namespace zolvane
