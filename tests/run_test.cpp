// End-to-end runs of the built tool, each in a directory of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "layout/working_storage.hpp"
#include "support/run_tool.hpp"

namespace zolvane {
namespace {

using test::Bytes;
using test::operator+;
using test::counting_bytes;
using test::patch_record;
using test::slice;
using Names = std::vector<std::string>;

constexpr std::size_t kScreenStart = kTextScreenPayloadOffset;  // payload offset

class Run : public ::testing::Test {
  protected:
    test::ToolRun tool;
    Bytes image = counting_bytes(kProgramImageSize, 0x11);
    Bytes patch;
    Bytes loader = counting_bytes(100, 0xF0);

    void put_inputs() const {
        tool.put("zolvane.bin", image);
        tool.put("patch.bin", patch);
        tool.put("loader.bin", loader);
    }
};

using test::kAllOutputs;

TEST_F(Run, WritesTheOutputsInOrder) {
    put_inputs();
    const auto result = tool.run();

    EXPECT_EQ(result.status, 0);
    // The tool's first three, as written out by hand; any other follows.
    const std::string first_three =
        "output to zolvane2.p6\noutput to zolvane.dsk\noutput to zolvane.d88\n";
    EXPECT_EQ(result.out.substr(0, first_three.size()), first_three);
    EXPECT_EQ(result.out, kAllOutputs);
    EXPECT_EQ(result.err, "");
    for (const test::OutputFile& output : test::kOutputs) {
        EXPECT_EQ(tool.get(output.name).size(), output.size) << output.name;
    }
    const Bytes tape = tool.get("zolvane2.p6");
    const Bytes raw = tool.get("zolvane.dsk");
    const Bytes d88 = tool.get("zolvane.d88");
    ASSERT_EQ(tape.size(), 20'496u);
    ASSERT_EQ(raw.size(), 24'576u);
    ASSERT_EQ(d88.size(), 174'768u);

    EXPECT_EQ(slice(tape, 0, 16), (Bytes{0xD3, 0xD3, 0xD3, 0xD3, 0xD3, 0xD3, 0xD3, 0xD3, 0xD3, 0xD3,
                                         'M', 'A', 'I', 'N', 0, 0}));
    // Outside the text screen the payload passes through untouched.
    EXPECT_EQ(slice(tape, 16, kScreenStart), slice(image, 7, kScreenStart));
    // The raw image: the 100-byte loader, 0xFF to the end of track 0, then the
    // payload exactly as on tape.
    EXPECT_EQ(slice(raw, 0, 100), loader);
    EXPECT_EQ(slice(raw, 100, 4'096 - 100), Bytes(4'096 - 100, 0xFF));
    EXPECT_EQ(slice(raw, 4'096, 20'480), slice(tape, 16, 20'480));
    // The D88 states its own length, and its records 0-95 carry the raw
    // image: record k at 688 + 272 k, its data 16 bytes in.
    EXPECT_EQ(slice(d88, 28, 4), (Bytes{0xB0, 0xAA, 0x02, 0x00}));
    for (std::size_t k = 0; k < 640; ++k) {
        ASSERT_EQ(slice(d88, 688 + 272 * k + 16, 256),
                  k < 96 ? slice(raw, 256 * k, 256) : Bytes(256, 0xFF))
            << "record " << k;
    }
    // The text screen's first byte is on track 5, record 9.
    EXPECT_EQ(d88[24'640], tape[16 + 0x4800]);
}

TEST_F(Run, BootTrackTakesAtMost256BytesOfTheLoader) {
    for (const std::size_t length : {0u, 100u, 256u, 300u}) {
        SCOPED_TRACE(length);
        loader = counting_bytes(length, 0x0A);
        put_inputs();
        ASSERT_EQ(tool.run().status, 0);
        const Bytes raw = tool.get("zolvane.dsk");
        ASSERT_EQ(raw.size(), 24'576u);
        const std::size_t used = std::min<std::size_t>(length, 256);
        EXPECT_EQ(slice(raw, 0, used), slice(loader, 0, used));
        EXPECT_EQ(slice(raw, used, 4'096 - used), Bytes(4'096 - used, 0xFF));
    }
}

TEST_F(Run, ShortAndLongProgramImages) {
    // An empty image reads as zeros; bytes beyond the image's size are never read.
    put_inputs();
    tool.put("zolvane.bin", {});
    ASSERT_EQ(tool.run().status, 0);
    const Bytes from_empty = tool.get("zolvane2.p6");
    EXPECT_EQ(slice(from_empty, 16, kScreenStart), Bytes(kScreenStart, 0));
    // Every zero cell converts to code 0x00 with attribute 0x08, then rows 0
    // and 1 take their fixed attributes and row 21 is cleared.
    for (std::size_t cell = 0; cell < 1024; ++cell) {
        const std::uint8_t attribute = cell < 40                     ? 0x0F
                                       : cell < 80                   ? 0x8F
                                       : (cell >= 840 && cell < 880) ? 0x00
                                                                     : 0x08;
        ASSERT_EQ(from_empty[16 + 0x4800 + cell], attribute) << cell;
        ASSERT_EQ(from_empty[16 + 0x4C00 + cell], 0x00) << cell;
    }

    tool.put("zolvane.bin", image);
    ASSERT_EQ(tool.run().status, 0);
    const Bytes exact = tool.get("zolvane2.p6");

    Bytes longer = image;
    longer.insert(longer.end(), 5000, 0x1A);
    tool.put("zolvane.bin", longer);
    ASSERT_EQ(tool.run().status, 0);
    EXPECT_EQ(tool.get("zolvane2.p6"), exact);
}

TEST_F(Run, AnEarlierOutputIsReplacedWhole) {
    put_inputs();
    tool.put("zolvane2.p6", Bytes(30'000, 0x55));
    tool.put("zolvane.dsk", Bytes(200'000, 0x55));
    tool.put("zolvane.d88", Bytes(200'000, 0x55));
    ASSERT_EQ(tool.run().status, 0);
    EXPECT_EQ(tool.get("zolvane2.p6").size(), 20'496u);
    EXPECT_EQ(tool.get("zolvane.dsk").size(), 24'576u);
    EXPECT_EQ(tool.get("zolvane.d88").size(), 174'768u);
}

// A bad patch file stops the run before any output is opened: what an earlier
// run left stays as it was.
TEST_F(Run, BadPatchFilesStopBeforeAnyOutput) {
    struct BadPatch {
        Bytes file;
        const char* message;
    };
    // A 6-byte record that fits, then one at byte 6 that ends one byte beyond the image.
    const Bytes fits_then_too_long = patch_record(7, {1, 2}) + patch_record(20'486, {1, 2});
    const BadPatch cases[] = {
        {fits_then_too_long, "patch record at byte 6 of patch.bin does not fit the image\n"},
        {Bytes{0x01, 0x00, 0x07}, "patch record at byte 0 of patch.bin is cut short\n"},
        {Bytes{0x02, 0x00, 0x07, 0x00, 0x1A}, "patch record at byte 0 of patch.bin is cut short\n"},
    };
    const Bytes earlier(100, 0x0D);
    for (const BadPatch& bad : cases) {
        SCOPED_TRACE(bad.message);
        patch = bad.file;
        put_inputs();
        tool.put("zolvane2.p6", earlier);
        const auto result = tool.run();
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, bad.message);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(tool.get("zolvane2.p6"), earlier);
        EXPECT_EQ(test::file_names(tool.work),
                  (Names{"loader.bin", "patch.bin", "zolvane.bin", "zolvane2.p6"}));
    }
}

// A patch file of any size opens, and an offset beyond 32 bits is told
// right: 4 GiB of length-0 records (zeros, kept sparse on disk), then a
// record cut short at byte 2^32 + 4. A build with 32-bit file offsets
// cannot open the file, and an offset counted in 32 bits wraps to 4.
TEST_F(Run, PatchFileBeyondFourGiB) {
    constexpr std::uintmax_t kCutRecordOffset = (std::uintmax_t{1} << 32) + 4;
    const Bytes cut_record{0x02, 0x00, 0x07, 0x00, 0x1A};
    put_inputs();
    const auto patch_path = tool.work / "patch.bin";
    std::filesystem::resize_file(patch_path, kCutRecordOffset);
    std::ofstream(patch_path, std::ios::binary | std::ios::app)
        .write(reinterpret_cast<const char*>(cut_record.data()),
               static_cast<std::streamsize>(cut_record.size()));
    ASSERT_EQ(std::filesystem::file_size(patch_path), kCutRecordOffset + cut_record.size());

    const auto result = tool.run();
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "patch record at byte 4294967300 of patch.bin is cut short\n");
    EXPECT_EQ(test::file_names(tool.work), (Names{"loader.bin", "patch.bin", "zolvane.bin"}));
}

// The outputs carry the screen converted, rearranged (attributes first) and
// then patched in that final layout.
TEST_F(Run, OutputsCarryTheConvertedRearrangedAndPatchedImage) {
    constexpr std::size_t kChars = kTextScreenImageOffset;  // image offset of cell 0, entry layout
    constexpr std::size_t kAttrs = kTextScreenImageOffset + 1024;
    const auto set_cell = [&](std::size_t cell, std::uint8_t code, std::uint8_t attribute) {
        image[kChars + cell] = code;
        image[kAttrs + cell] = attribute;
    };
    set_cell(0, 0x01, 0x80);     // row 0: 'a' (toggled); attribute fixed at 0x0F
    set_cell(41, 0x20, 0x00);    // row 1: '0'; attribute fixed at 0x8F
    set_cell(760, 0x02, 0x01);   // row 19, column 0: moves to row 18
    set_cell(845, 0x1A, 0x80);   // row 21, column 5: moves to row 19, then row 21 is cleared
    set_cell(1023, 0xF0, 0x20);  // the last cell stays where it is
    patch = patch_record(7, {0xAB}) + patch_record(0x4807 + 900, {0x55}) +
            patch_record(0x4C07 + 900, {'Z'});
    put_inputs();
    ASSERT_EQ(tool.run().status, 0);
    const Bytes tape = tool.get("zolvane2.p6");

    // Tape file offset of a final cell: 16 + 0x4800 + cell for its attribute,
    // 16 + 0x4C00 + cell for its character.
    const auto attribute_at = [&](std::size_t cell) { return tape[16 + 0x4800 + cell]; };
    const auto character_at = [&](std::size_t cell) { return tape[16 + 0x4C00 + cell]; };
    EXPECT_EQ(tape[16], 0xAB);
    EXPECT_EQ(character_at(0), 0x61);
    EXPECT_EQ(attribute_at(0), 0x0F);
    EXPECT_EQ(character_at(41), 0x30);
    EXPECT_EQ(attribute_at(41), 0x8F);
    EXPECT_EQ(character_at(720), 0x42);
    EXPECT_EQ(attribute_at(720), 0x48);
    EXPECT_EQ(character_at(765), 0x7A);
    EXPECT_EQ(attribute_at(765), 0x08);
    EXPECT_EQ(character_at(845), 0x00);
    EXPECT_EQ(attribute_at(845), 0x00);
    EXPECT_EQ(character_at(1023), 0x00);
    EXPECT_EQ(attribute_at(1023), 0x89);
    EXPECT_EQ(attribute_at(900), 0x55);
    EXPECT_EQ(character_at(900), 'Z');

    // A record on the 7-byte header changes no output.
    patch = patch + patch_record(0, {1, 2, 3, 4, 5, 6, 7});
    put_inputs();
    ASSERT_EQ(tool.run().status, 0);
    EXPECT_EQ(tool.get("zolvane2.p6"), tape);
}

// How a failing run leaves the outputs: each run starts with what an earlier
// run left in all of them; the outputs the run finished before the failure are
// complete, the failing one is whatever the case made of it, and the ones
// after it keep the earlier bytes (or are still absent).
using test::kOutputs;
using Output = test::OutputFile;
const Bytes kEarlier(1'000, 0x0D);

struct FailureCase {
    std::string file;      // the file the case takes away or replaces
    std::string out;       // everything the run prints
    std::size_t finished;  // outputs complete before the failure
};

// The inputs in the order the run reads them, each with the outputs it has
// finished by then: the loader is read once the tape image is written.
struct InputRead {
    const char* name;
    std::size_t finished;
};
constexpr InputRead kInputsRead[] = {{"zolvane.bin", 0}, {"patch.bin", 0}, {"loader.bin", 1}};

// A case for each input, or each output: the run says `lead`, the file's
// name and `tail` once it has printed the outputs finished before.
std::vector<FailureCase> input_cases(const std::string& lead, const std::string& tail) {
    std::vector<FailureCase> cases;
    for (const InputRead& input : kInputsRead) {
        std::string out = test::outputs_printed(input.finished);
        out += lead;
        out += input.name;
        out += tail;
        cases.push_back({input.name, out, input.finished});
    }
    return cases;
}
std::vector<FailureCase> output_cases(const std::string& lead, const std::string& tail) {
    std::vector<FailureCase> cases;
    for (std::size_t i = 0; i < std::size(kOutputs); ++i) {
        std::string out = test::outputs_printed(i);
        out += lead;
        out += kOutputs[i].name;
        out += tail;
        cases.push_back({kOutputs[i].name, out, i});
    }
    return cases;
}

class Failure : public Run {
  protected:
    void put_earlier_outputs(const std::string& except) const {
        for (const Output& output : kOutputs) {
            if (output.name != except) tool.put(output.name, kEarlier);
        }
    }

    void expect_outputs(const FailureCase& c) const {
        for (std::size_t i = 0; i < std::size(kOutputs); ++i) {
            const Output& output = kOutputs[i];
            SCOPED_TRACE(output.name);
            if (output.name == c.file) continue;
            if (i < c.finished) {
                EXPECT_EQ(tool.get(output.name).size(), output.size);
            } else {
                EXPECT_EQ(tool.get(output.name), kEarlier);
            }
        }
    }

    // Every input as put, every earlier output as it was (but `emptied`, which
    // is empty), and no other file.
    void expect_every_file_kept(const std::string& emptied) const {
        EXPECT_EQ(tool.get("zolvane.bin"), image);
        EXPECT_EQ(tool.get("patch.bin"), patch);
        EXPECT_EQ(tool.get("loader.bin"), loader);
        for (const Output& output : kOutputs) {
            SCOPED_TRACE(output.name);
            EXPECT_EQ(tool.get(output.name), output.name == emptied ? Bytes{} : kEarlier);
        }
        EXPECT_EQ(test::file_names(tool.work), test::run_file_names());
    }

    void run_case(const FailureCase& c) const {
        const auto result = tool.run();
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, "");
        expect_outputs(c);
        // Nothing but the run's own files: no stray output under another name.
        const Names own = test::run_file_names();
        for (const std::string& name : test::file_names(tool.work)) {
            EXPECT_TRUE(std::binary_search(own.begin(), own.end(), name)) << name;
        }
    }

    // Each case on its own: fresh inputs and earlier outputs, then `replace`
    // puts something (or nothing) where the case's file was.
    template <typename Replace>
    void run_cases(std::span<const FailureCase> cases, Replace replace) const {
        for (const FailureCase& c : cases) {
            SCOPED_TRACE(c.file);
            put_inputs();
            put_earlier_outputs(c.file);
            std::filesystem::remove(tool.work / c.file);
            replace(tool.work / c.file);
            run_case(c);
            std::filesystem::remove(tool.work / c.file);
        }
    }
};

void leave_missing(const std::filesystem::path&) {}
void put_directory(const std::filesystem::path& path) {
    std::filesystem::create_directory(path);
}

TEST_F(Failure, MissingInputs) {
    run_cases(input_cases("cannot open ", " for reading\n"), leave_missing);
}

// A directory in an output's place cannot be created as a file.
TEST_F(Failure, OutputsThatCannotBeCreated) {
    run_cases(output_cases("cannot open ", " for writing\n"), put_directory);
}

// Standard output or error that leads to one of the run's files: the run
// stops before it writes or opens anything for writing, and says so on the
// other stream, unless that one is a run file too. Every file keeps what it
// held when the run started (a ">" of the shell has emptied its file).
TEST_F(Failure, StandardStreamsOnTheRunsOwnFiles) {
    struct Case {
        test::Streams streams;
        const char* out = "";
        const char* err = "";
        const char* emptied = "";  // by the shell
    };
    const Case cases[] = {
        {{">>zolvane.bin", ""}, "", "standard output is the same file as zolvane.bin\n", ""},
        {{">>patch.bin", ""}, "", "standard output is the same file as patch.bin\n", ""},
        {{">>loader.bin", ""}, "", "standard output is the same file as loader.bin\n", ""},
        {{">zolvane2.p6", ""},
         "",
         "standard output is the same file as zolvane2.p6\n",
         "zolvane2.p6"},
        {{">>zolvane.dsk", ""}, "", "standard output is the same file as zolvane.dsk\n", ""},
        {{">zolvane.d88", ""},
         "",
         "standard output is the same file as zolvane.d88\n",
         "zolvane.d88"},
        {{"", "2>>zolvane.bin"}, "standard error is the same file as zolvane.bin\n", "", ""},
        {{"", "2>>zolvane.d88"}, "standard error is the same file as zolvane.d88\n", "", ""},
        // Both on run files: said on neither.
        {{">>zolvane.d88", "2>>loader.bin"}, "", "", ""},
        {{">>patch.bin", "2>&1"}, "", "", ""},
#if !defined(_WIN32)
        {{"1<>loader.bin", ""}, "", "standard output is the same file as loader.bin\n", ""},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.streams.out + " " + c.streams.err);
        put_inputs();
        put_earlier_outputs("");
        const auto result = tool.run_with(c.streams);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, c.err);
        expect_every_file_kept(c.emptied);
    }
}

#if defined(_WIN32)
// Started by a POSIX shell under Wine, a redirection reaches the tool as a
// file the system will not name: it may be any file, the run's own among
// them, so the run stops as above, whatever file it is.
TEST_F(Failure, StandardStreamsOnFilesThatCannotBeToldFromAPosixShell) {
    struct Case {
        test::Streams streams;
        const char* out = "";
        const char* err = "";
        const char* emptied = "";  // by the shell
    };
    const Case cases[] = {
        {{">>zolvane.bin", ""}, "", "cannot tell which file standard output is\n", ""},
        {{">>loader.bin", ""}, "", "cannot tell which file standard output is\n", ""},
        {{">zolvane2.p6", ""}, "", "cannot tell which file standard output is\n", "zolvane2.p6"},
        {{">>zolvane.d88", ""}, "", "cannot tell which file standard output is\n", ""},
        {{">>../elsewhere.txt", ""}, "", "cannot tell which file standard output is\n", ""},
        {{"", "2>>patch.bin"}, "cannot tell which file standard error is\n", "", ""},
        {{"", "2>>zolvane.dsk"}, "cannot tell which file standard error is\n", "", ""},
        // Both such files: said on neither.
        {{">>zolvane.d88", "2>>loader.bin"}, "", "", ""},
        {{">>patch.bin", "2>&1"}, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.streams.out + " " + c.streams.err);
        put_inputs();
        put_earlier_outputs("");
        const auto result = test::run_tool_from_posix_shell(tool.work, c.streams);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, c.err);
        expect_every_file_kept(c.emptied);
    }
}
#endif

// -h, --help and --version, each long one shortened to any start of it, and
// /? on Windows, print their text and build nothing: an image being edited
// in the directory stays as it is. The first of them wins over what follows
// it, as in the companions. Any other argument is a usage error on standard
// error, status 2, before any file is opened: a mistyped option builds
// nothing either. Their text goes no more into one of the run's files than a
// run's lines, and a text that cannot be written ends with status 1,
// silently.
TEST_F(Failure, OnlyHelpAndVersionAreTakenAndNeitherTouchesAFile) {
    const std::string usage =
        "Usage: zolvane-images\n"
        "Builds the tape and disk images of Zolvane in the current directory: reads\n"
        "zolvane.bin, patch.bin and loader.bin there and writes zolvane2.p6,\n"
        "zolvane.dsk and zolvane.d88 beside them. It takes no other argument.\n"
        "\n"
        "  -h, --help  this text; nothing is built\n"
        "  --version   the version, the copyright and the licence; nothing is built\n"
        "\n"
        "zolvane-verify checks the images; zolvane-patch shows the patch file and\n"
        "makes patch records from a changed image.\n"
        "Exit status: 0 all three images written, 1 a failure, 2 an argument it does\n"
        "not take (nothing is built).\n"
        "\n"
        "Full documentation: man zolvane-images\n"
        "Report bugs to: developers@zolvane-images.org\n";
    // The lines after the first are the companions' own (one test of
    // zolvane-patch's --version is below).
    const std::string version =
        "zolvane-images " ZOLVANE_VERSION
        "\n"
        "Copyright (C) 2026 the zolvane-images developers\n"
        "License MIT: <https://opensource.org/licenses/MIT>.\n"
        "This is free software: you are free to change and redistribute it.\n"
        "There is NO WARRANTY, to the extent permitted by law.\n";
    const auto refused = [](const std::string& words) {
        return "zolvane-images: " + words + "\nTry 'zolvane-images --help'.\n";
    };
    struct Case {
        Names args;
        test::Streams streams;
        int status;
        std::string out;
        std::string err;
    };
    const Case cases[] =
    { {{"--help"}, {}, 0, usage, ""},
      {{"-h"}, {}, 0, usage, ""},
      {{"--h"}, {}, 0, usage, ""},
      {{"--hel"}, {}, 0, usage, ""},
      {{"--version"}, {}, 0, version, ""},
      {{"--v"}, {}, 0, version, ""},
      {{"--vers"}, {}, 0, version, ""},
      // The first wins over what follows it, a fault too; operands wait
      // for the walk's end.
      {{"--help", "--version"}, {}, 0, usage, ""},
      {{"build", "--version", "--help"}, {}, 0, version, ""},
      {{"-hx", "--bogus"}, {}, 0, usage, ""},
      {{"--vers", "-o", "x.d88"}, {}, 0, version, ""},
      {{"-o", "x.d88", "--help", "--version"}, {}, 2, "", refused("invalid option -- 'o'")},
      // Whatever else is given builds nothing.
      {{"--bogus"}, {}, 2, "", refused("unrecognized option '--bogus'")},
      {{"--helps"}, {}, 2, "", refused("unrecognized option '--helps'")},
      {{"--help=all"}, {}, 2, "", refused("option '--help' doesn't allow an argument")},
      {{"--ver=1"}, {}, 2, "", refused("option '--version' doesn't allow an argument")},
      {{"--=1"}, {}, 2, "", refused("unrecognized option '--=1'")},
      {{"-V"}, {}, 2, "", refused("invalid option -- 'V'")},
      {{"-\xF0\x9F\x98\x80"}, {}, 2, "", refused("invalid option -- '\xF0\x9F\x98\x80'")},
      {{"build"}, {}, 2, "", refused("extra operand 'build'")},
      {{"-"}, {}, 2, "", refused("extra operand '-'")},
      {{""}, {}, 2, "", refused("extra operand ''")},
      {{"a", "b"}, {}, 2, "", refused("extra operand 'a'")},
      {{"--", "--help"}, {}, 2, "", refused("extra operand '--help'")},
      {{"-x\ny\x1B"}, {}, 2, "", refused("invalid option -- 'x'")},
      {{"--x\ny\x1B"}, {}, 2, "", refused("unrecognized option '--x\\ny\\u001B'")},
#if defined(_WIN32)
      {{"/?"}, {}, 0, usage, ""},
#else
      {{"/?"}, {}, 2, "", refused("extra operand '/?'")},
#endif
      // Nothing is written onto one of the run's files.
      {{"--help"},
       {">>zolvane.d88", ""},
       1,
       "",
       "standard output is the same file as zolvane.d88\n"},
      {{"--version"},
       {"", "2>>patch.bin"},
       1,
       "standard error is the same file as patch.bin\n",
       ""},
      {{"--bogus"}, {"", "2>>patch.bin"}, 1, "standard error is the same file as patch.bin\n", ""},
#if !defined(_WIN32)
      {{"--help"}, {">/dev/full", ""}, 1, "", ""},
      {{"--version"}, {">/dev/full", ""}, 1, "", ""},
      {{"--bogus"}, {"", "2>/dev/full"}, 2, "", ""},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.args.back() + " " + c.streams.out + c.streams.err);
        put_inputs();
        put_earlier_outputs("");
        const auto result = test::run_tool(tool.work, c.args, c.streams);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, c.err);
        expect_every_file_kept("");
    }
    // The lines of --version after the first are zolvane-patch's.
    const auto patch_version = test::run_patch(tool.work, {"--version"});
    ASSERT_EQ(patch_version.status, 0);
    EXPECT_EQ(patch_version.out.substr(patch_version.out.find('\n')),
              version.substr(version.find('\n')));
}

// An output that leads through a link to one of the run's own files is
// refused once open, before it is cut; the file it leads to keeps its bytes.
// Hard links on every host; symbolic ones where the host makes them for any
// user (Windows makes them only for the privileged).
#if defined(_WIN32)
constexpr bool kHostHasSymbolicLinks = false;
#else
constexpr bool kHostHasSymbolicLinks = true;
#endif

TEST_F(Failure, OutputsLinkedToTheRunsOwnFiles) {
    // Each output linked to each file the run holds before it writes it: the
    // inputs, and the outputs written before.
    struct Case {
        std::string output;
        std::string target;
        std::size_t finished;  // outputs complete before the refusal
        std::string out;
    };
    std::vector<Case> cases;
    for (std::size_t i = 0; i < std::size(kOutputs); ++i) {
        Names targets(std::begin(test::kInputNames), std::end(test::kInputNames));
        for (std::size_t j = 0; j < i; ++j) targets.emplace_back(kOutputs[j].name);
        for (const std::string& target : targets) {
            cases.push_back({kOutputs[i].name, target, i,
                             test::outputs_printed(i) + kOutputs[i].name + " is the same file as " +
                                 target + "\n"});
        }
    }
    // Written out for the first three, as a user reads them.
    ASSERT_GE(cases.size(), 12u);
    EXPECT_EQ(cases[3].out, "output to zolvane2.p6\nzolvane.dsk is the same file as zolvane.bin\n");
    EXPECT_EQ(cases[11].out,
              "output to zolvane2.p6\noutput to zolvane.dsk\nzolvane.d88 is the same file as "
              "zolvane.dsk\n");
    for (const bool symbolic : {false, true}) {
        if (symbolic && !kHostHasSymbolicLinks) continue;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.output + " -> " + c.target +
                         (symbolic ? ", symbolic link" : ", hard link"));
            put_inputs();
            put_earlier_outputs("");
            std::filesystem::remove(tool.work / c.output);
            if (symbolic) {
                std::filesystem::create_symlink(c.target, tool.work / c.output);
            } else {
                std::filesystem::create_hard_link(tool.work / c.target, tool.work / c.output);
            }
            const auto result = tool.run();
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.out, c.out);
            EXPECT_EQ(tool.get("zolvane.bin"), image);
            EXPECT_EQ(tool.get("patch.bin"), patch);
            EXPECT_EQ(tool.get("loader.bin"), loader);
            // The outputs finished before are whole, the others as they were:
            // the refused one is its target.
            for (std::size_t i = 0; i < std::size(kOutputs); ++i) {
                const Output& output = kOutputs[i];
                if (output.name == c.output) continue;
                SCOPED_TRACE(output.name);
                if (i < c.finished) {
                    EXPECT_EQ(tool.get(output.name).size(), output.size);
                } else {
                    EXPECT_EQ(tool.get(output.name), kEarlier);
                }
            }
            std::filesystem::remove(tool.work / c.output);
        }
    }
}

#if !defined(_WIN32)
// A directory opens for reading on POSIX systems but cannot be read: that is
// a failure, not an empty input.
TEST_F(Failure, InputsThatCannotBeRead) {
    run_cases(input_cases("cannot read ", "\n"), put_directory);
}

// Writes to /dev/full fail when the stream is flushed: no progress line for
// that output, status 1, and the outputs before it complete.
TEST_F(Failure, OutputsThatCannotBeWritten) {
    run_cases(output_cases("cannot write ", "\n"), [](const std::filesystem::path& path) {
        std::filesystem::create_symlink("/dev/full", path);
    });
}
#endif

}  // namespace
}  // namespace zolvane
