// The one pipeline every program makes its images with: the finished
// program image from "zolvane.bin" and "patch.bin", and the three images
// from it and the loader; the step, file and record that stop it, and the
// order in which it asks for its inputs and hands them back.
#include "pipeline/pipeline.hpp"

#include <gtest/gtest.h>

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

// A provider of three given streams (null: it gives `absent` for that
// input) that writes down every call, and what the tape image holds when
// the loader is asked for.
struct Recording {
    std::FILE* streams[3];
    ProvidedInput::Kind absent = ProvidedInput::Kind::not_opened;
    const PipelineImages* made = nullptr;
    std::string calls;
    bool tape_made_first = false;
};

const char* word_of(PipelineInput input) {
    constexpr const char* kWords[] = {"program", "patch", "loader"};
    return kWords[static_cast<int>(input)];
}

ProvidedInput open_recorded(void* context, PipelineInput input) {
    Recording& recording = *static_cast<Recording*>(context);
    recording.calls += std::string("open ") + word_of(input) + ";";
    if (input == PipelineInput::loader && recording.made != nullptr) {
        const auto& tape = recording.made->images.tape;
        recording.tape_made_first = tape[0] == 0xD3 && tape[9] == 0xD3 && tape[10] == 'M' &&
                                    tape[13] == 'N' && tape[15] == 0 && tape[16] == 0 &&
                                    tape[17] == 1 && tape[18'016] == 18'000 % 251;
    }
    std::FILE* stream = recording.streams[static_cast<int>(input)];
    if (stream == nullptr) return {recording.absent, nullptr};
    return {ProvidedInput::Kind::stream, stream};
}

void done_recorded(void* context, PipelineInput input, std::FILE* /*stream*/) {
    static_cast<Recording*>(context)->calls += std::string("done ") + word_of(input) + ";";
}

InputProvider provider_of(Recording& recording) {
    return {&recording, open_recorded, done_recorded};
}

struct ProgramCase {
    const char* label;
    bool program_readable;
    Bytes patch;
    bool patch_readable;
    PipelineStep step;
    PipelineInput input;
    long long record_offset;
    const char* calls;  // the patch file is asked for only once the program is read
};

TEST(Pipeline, FinishedProgramOutcomes) {
#if defined(_WIN32)
    GTEST_SKIP() << "needs a stream that opens and cannot be read";
#else
    const Bytes over_screen = test::patch_record(kScreenStart, {0xAA});
    const Bytes good = test::patch_record(0, {0x11, 0x22});
    const ProgramCase cases[] = {
        {"patched after the screen is finished", true, good + over_screen, true, PipelineStep::made,
         PipelineInput::program, 0, "open program;done program;open patch;done patch;"},
        {"a program image that cannot be read", false, good, true, PipelineStep::reading,
         PipelineInput::program, 0, "open program;done program;"},
        {"a patch file that cannot be read",
         true,
         {},
         false,
         PipelineStep::reading,
         PipelineInput::patch,
         0,
         "open program;done program;open patch;done patch;"},
        {"a record beyond the image", true, good + test::patch_record(20'486, {1, 2}), true,
         PipelineStep::record_does_not_fit, PipelineInput::patch, 6,
         "open program;done program;open patch;done patch;"},
        {"a record cut short", true, good + Bytes{2, 0, 0, 0, 1}, true,
         PipelineStep::record_cut_short, PipelineInput::patch, 6,
         "open program;done program;open patch;done patch;"},
    };
    for (const ProgramCase& c : cases) {
        SCOPED_TRACE(c.label);
        static ProgramImage image;
        image.fill(0x5A);
        Recording recording{};
        const PipelineResult finished = test::read_from(Bytes{7, 6, 5}, [&](std::FILE* program) {
            std::FILE* in = c.program_readable ? program : unreadable_stream();
            return test::read_from(c.patch, [&](std::FILE* patch) {
                std::FILE* patch_in = c.patch_readable ? patch : unreadable_stream();
                recording.streams[0] = in;
                recording.streams[1] = patch_in;
                const PipelineResult made = make_program_image(provider_of(recording), image);
                if (patch_in != patch) std::fclose(patch_in);
                if (in != program) std::fclose(in);
                return made;
            });
        });
        EXPECT_EQ(finished.step, c.step);
        EXPECT_EQ(finished.input, c.input);
        EXPECT_EQ(finished.record_offset, c.record_offset);
        EXPECT_EQ(recording.calls, c.calls);
        if (c.step != PipelineStep::made) continue;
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

// The same, from streams opened before: a null patch is no patch at all,
// the screen finished with nothing laid over it; a null program is not
// opened.
TEST(Pipeline, FinishedProgramFromStreamsOpenedBefore) {
    static ProgramImage image;
    const PipelineResult finished = test::read_from(Bytes{}, [&](std::FILE* program) {
        return test::read_from(test::patch_record(1, {0x33}) + Bytes{0xFF, 0xFF, 0, 0},
                               [&](std::FILE* patch) {
                                   OpenedInputs opened = {program, patch, nullptr};
                                   return make_program_image(provider_of(opened), image);
                               });
    });
    EXPECT_EQ(finished.step, PipelineStep::record_does_not_fit);
    EXPECT_EQ(finished.input, PipelineInput::patch);
    EXPECT_EQ(finished.record_offset, 5);
    EXPECT_EQ(image[1], 0x33);

    image.fill(0x5A);
    const PipelineResult unpatched = test::read_from(Bytes{9}, [&](std::FILE* program) {
        OpenedInputs opened = {program, nullptr, nullptr};
        return make_program_image(provider_of(opened), image);
    });
    EXPECT_EQ(unpatched.step, PipelineStep::made);
    EXPECT_EQ(image[0], 9);
    EXPECT_EQ(image[1], 0);
    EXPECT_EQ(image[kScreenStart], 0x0F);

    OpenedInputs none = {nullptr, nullptr, nullptr};
    const PipelineResult unopened = make_program_image(provider_of(none), image);
    EXPECT_EQ(unopened.step, PipelineStep::opening);
    EXPECT_EQ(unopened.input, PipelineInput::program);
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

// Every image from the three inputs, each asked for once the one before it
// is handed back, and the loader only once the tape image is made.
TEST(Pipeline, ImagesMadeWithTheLoaderAskedForAfterTheTape) {
    static PipelineImages made;
    made = {};
    Recording recording{};
    recording.made = &made;
    const PipelineResult result = test::read_from(patterned_program(), [&](std::FILE* program) {
        return test::read_from(test::patch_record(9, {0x77}), [&](std::FILE* patch) {
            return test::read_from(test::counting_bytes(300, 0x40), [&](std::FILE* loader) {
                recording.streams[0] = program;
                recording.streams[1] = patch;
                recording.streams[2] = loader;
                return make_images(provider_of(recording), made);
            });
        });
    });
    ASSERT_EQ(result.step, PipelineStep::made);
    EXPECT_EQ(recording.calls,
              "open program;done program;open patch;done patch;open loader;done loader;");
    EXPECT_TRUE(recording.tape_made_first);
    const ImageSet& images = made.images;
    // The patch record over payload byte 2.
    EXPECT_EQ(made.program[9], 0x77);
    EXPECT_EQ(images.tape[18], 0x77);
    // The boot track: the loader's first 256 bytes, then 0xFF.
    EXPECT_EQ(images.boot_track[0], 0x40);
    EXPECT_EQ(images.boot_track[255], 0x3F);
    EXPECT_EQ(images.boot_track[256], 0xFF);
    EXPECT_EQ(images.boot_track[4'095], 0xFF);
    // The raw image: the boot track, then the payload.
    EXPECT_EQ(images.raw[0], 0x40);
    EXPECT_EQ(images.raw[4'095], 0xFF);
    EXPECT_EQ(images.raw[4'097], 1);
    EXPECT_EQ(images.raw[4'098], 0x77);
    EXPECT_EQ(images.raw[4'096 + 18'000], 18'000 % 251);
    // The D88 image made from the raw image: its size in the header, record
    // 0's data the loader, record 16's the payload, record 96's 0xFF.
    EXPECT_EQ(images.d88[28], 0xB0);
    EXPECT_EQ(images.d88[29], 0xAA);
    EXPECT_EQ(images.d88[30], 0x02);
    EXPECT_EQ(images.d88[688 + 16], 0x40);
    EXPECT_EQ(images.d88[688 + 16 * 272 + 16 + 1], 1);
    EXPECT_EQ(images.d88[688 + 16 * 272 + 16 + 2], 0x77);
    EXPECT_EQ(images.d88[688 + 96 * 272 + 16], 0xFF);
    EXPECT_EQ(images.d88[174'767], 0xFF);
}

// A loader that cannot be opened or read stops the pipeline at it, with
// the tape image alone made.
TEST(Pipeline, ImagesOfALoaderThatCannotBeHad) {
#if defined(_WIN32)
    GTEST_SKIP() << "needs a stream that opens and cannot be read";
#else
    static PipelineImages made;
    for (const bool opens : {false, true}) {
        SCOPED_TRACE(opens ? "unreadable" : "not opened");
        made = {};
        std::FILE* loader = opens ? unreadable_stream() : nullptr;
        const PipelineResult result = test::read_from(patterned_program(), [&](std::FILE* in) {
            OpenedInputs opened = {in, nullptr, loader};
            return make_images(provider_of(opened), made);
        });
        if (loader != nullptr) std::fclose(loader);
        EXPECT_EQ(result.step, opens ? PipelineStep::reading : PipelineStep::opening);
        EXPECT_EQ(result.input, PipelineInput::loader);
        EXPECT_EQ(made.images.tape[0], 0xD3);
        EXPECT_EQ(made.images.tape[17], 1);
        EXPECT_EQ(made.images.raw[0], 0);
        EXPECT_EQ(made.images.d88[28], 0);
    }
#endif
}

}  // namespace
}  // namespace zolvane
