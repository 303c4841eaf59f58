// zolvane-verify at the edges of its checks: images a byte off their size,
// a D88 image cut short, flags and ranges next to the ones that pass, the
// lines that stand for the faults not listed, and the JSON of the edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "checks/check_directory.hpp"
#include "support/good_run.hpp"
#include "support/json.hpp"
#include "verify/json_report.hpp"

namespace zolvane {
namespace {

using test::Bytes;
using Json = nlohmann::json;
using test::operator+;
namespace fs = std::filesystem;

using test::kOutputs;

// `bytes` laid over file `name` of the work directory at `offset`.
void lay(const test::ToolRun& tool, const char* name, std::size_t offset, const Bytes& bytes) {
    Bytes file = tool.get(name);
    std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(offset));
    tool.put(name, file);
}

void remove_inputs(const test::ToolRun& tool) {
    for (const char* name : test::kInputNames) fs::remove(tool.work / name);
}

// A D88 image cut short keeps the header of the whole image: the disk size
// is the file's fault, and every track table entry that points at or past
// the end is named, though it holds the offset the layout wants.
TEST(VerifyEdges, D88CutShort) {
    struct Case {
        std::size_t size;
        const char* lines;  // the structure check's
    };
    const Case cases[] = {
        {170'417,  // track 39 starts inside the file
         "zolvane.d88: structure: failed, 2 faults\n"
         "zolvane.d88: structure: the file is 170417 bytes long, want 174768\n"
         "zolvane.d88: structure: byte 28 (header, disk size): 174768, but the file is 170417 "
         "bytes long\n"},
        {170'416,  // track 39 starts at the end
         "zolvane.d88: structure: failed, 3 faults\n"
         "zolvane.d88: structure: the file is 170416 bytes long, want 174768\n"
         "zolvane.d88: structure: byte 28 (header, disk size): 174768, but the file is 170416 "
         "bytes long\n"
         "zolvane.d88: structure: byte 344 (header, track table entry 78: track 39): 170416, past "
         "the end of the file\n"},
        {100'000,  // tracks 23-39 beyond the end: 19 faults, 10 listed
         "zolvane.d88: structure: failed, 19 faults\n"
         "zolvane.d88: structure: the file is 100000 bytes long, want 174768\n"
         "zolvane.d88: structure: byte 28 (header, disk size): 174768, but the file is 100000 "
         "bytes long\n"
         "zolvane.d88: structure: byte 216 (header, track table entry 46: track 23): 100784, past "
         "the end of the file\n"
         "zolvane.d88: structure: byte 224 (header, track table entry 48: track 24): 105136, past "
         "the end of the file\n"
         "zolvane.d88: structure: byte 232 (header, track table entry 50: track 25): 109488, past "
         "the end of the file\n"
         "zolvane.d88: structure: byte 240 (header, track table entry 52: track 26): 113840, past "
         "the end of the file\n"
         "zolvane.d88: structure: byte 248 (header, track table entry 54: track 27): 118192, past "
         "the end of the file\n"
         "zolvane.d88: structure: byte 256 (header, track table entry 56: track 28): 122544, past "
         "the end of the file\n"
         "zolvane.d88: structure: byte 264 (header, track table entry 58: track 29): 126896, past "
         "the end of the file\n"
         "zolvane.d88: structure: byte 272 (header, track table entry 60: track 30): 131248, past "
         "the end of the file\n"
         "zolvane.d88: structure: and 9 more faults\n"},
        {5'040,  // the header and track 0 alone
         nullptr},
    };
    test::ToolRun tool;
    test::make_good_run(tool);
    const Bytes good = tool.get("zolvane.d88");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        tool.put("zolvane.d88", test::slice(good, 0, c.size));
        const auto result = test::run_verify(tool.work);
        EXPECT_EQ(result.status, 1);
        const std::string lines = test::lines_starting(result.out, "zolvane.d88: structure");
        if (c.lines != nullptr) {
            EXPECT_EQ(lines, c.lines);
        } else {
            // Entries 2, 4, ..., 78 (tracks 1-39) past the end, and the two above.
            EXPECT_EQ(lines.substr(0, lines.find('\n') + 1),
                      "zolvane.d88: structure: failed, 41 faults\n");
            EXPECT_NE(lines.find("zolvane.d88: structure: byte 40 (header, track table entry 2: "
                                 "track 1): 5040, past the end of the file\n"),
                      std::string::npos);
            EXPECT_NE(lines.find("zolvane.d88: structure: and 31 more faults\n"),
                      std::string::npos);
        }
    }

    // In JSON: the entry's place in numbers, what it holds, and no value wanted
    // in its stead.
    tool.put("zolvane.d88", test::slice(good, 0, 100'000));
    const Json json = test::parse_json(test::run_verify(tool.work, {"--json"}).out);
    const Json& structure = json.at("images").at(2).at("structure");
    EXPECT_EQ(structure.at("fault_count").get<std::int64_t>(), 19);
    ASSERT_EQ(structure.at("faults").size(), 10u);
    const Json& size = structure.at("faults").at(1);
    EXPECT_EQ(size.at("offset").get<std::int64_t>(), 28);
    EXPECT_EQ(size.at("text").get<std::string>(), "174768, but the file is 100000 bytes long");
    EXPECT_EQ(size.at("found").get<std::int64_t>(), 174'768);
    const Json& entry = structure.at("faults").at(2);
    EXPECT_EQ(entry.at("offset").get<std::int64_t>(), 216);
    EXPECT_EQ(entry.at("entry").get<std::int64_t>(), 46);
    EXPECT_EQ(entry.at("text").get<std::string>(), "100784, past the end of the file");
    EXPECT_EQ(entry.at("found").get<std::int64_t>(), 100'784);
    EXPECT_FALSE(entry.contains("expected"));
}

// An image one byte short or one byte long is compared with no other, and
// it does not match its inputs, though every byte it holds is theirs.
TEST(VerifyEdges, ImagesOneByteOffTheirSize) {
    struct Case {
        std::size_t image;
        bool longer;
        const char* lines;  // the image's own
        const char* other;  // another image's agreement with it
    };
    const Case cases[] = {
        {0, false,
         "zolvane2.p6: 20495 bytes\n"
         "zolvane2.p6: structure: failed, 1 fault\n"
         "zolvane2.p6: structure: the file is 20495 bytes long, want 20496\n"
         "zolvane2.p6: up to date: failed, differs from its inputs in 1 byte; the file is 20495 "
         "bytes long, the inputs make 20496\n"
         "zolvane2.p6: up to date: byte 20495 (payload 0x4FFF; screen cell 1023, row 25, column "
         "23, code): the file ends here, the inputs make 20496 bytes\n",
         "zolvane.dsk: agreement with zolvane2.p6: skipped, zolvane2.p6 is not 20496 bytes long\n"},
        {0, true,
         "zolvane2.p6: 20497 bytes\n"
         "zolvane2.p6: structure: failed, 1 fault\n"
         "zolvane2.p6: structure: the file is 20497 bytes long, want 20496\n"
         "zolvane2.p6: up to date: failed, differs from its inputs: the file is 20497 bytes "
         "long, the inputs make 20496\n"
         "zolvane2.p6: up to date: byte 20496 (beyond the image): the file goes on here, the "
         "inputs make 20496 bytes\n",
         "zolvane.dsk: agreement with zolvane2.p6: skipped, zolvane2.p6 is not 20496 bytes long\n"},
        {1, false,
         "zolvane.dsk: 24575 bytes\n"
         "zolvane.dsk: structure: failed, 1 fault\n"
         "zolvane.dsk: structure: the file is 24575 bytes long, want 24576\n"
         "zolvane.dsk: agreement with zolvane2.p6: skipped, the file is not 24576 bytes long\n"
         "zolvane.dsk: up to date: failed, differs from its inputs in 1 byte and 1 sector: track "
         "5, record 16; the file is 24575 bytes long, the inputs make 24576\n"
         "zolvane.dsk: up to date: byte 24575 (track 5, record 16, byte 255; payload 0x4FFF; "
         "screen cell 1023, row 25, column 23, code): the file ends here, the inputs make 24576 "
         "bytes\n",
         "zolvane.d88: agreement with zolvane2.p6: passed\n"},
        {1, true,
         "zolvane.dsk: 24577 bytes\n"
         "zolvane.dsk: structure: failed, 1 fault\n"
         "zolvane.dsk: structure: the file is 24577 bytes long, want 24576\n"
         "zolvane.dsk: agreement with zolvane2.p6: skipped, the file is not 24576 bytes long\n"
         "zolvane.dsk: up to date: failed, differs from its inputs: the file is 24577 bytes "
         "long, the inputs make 24576\n"
         "zolvane.dsk: up to date: byte 24576 (beyond the image): the file goes on here, the "
         "inputs make 24576 bytes\n",
         "zolvane.d88: agreement with zolvane2.p6: passed\n"},
        {2, false,
         "zolvane.d88: 174767 bytes\n"
         "zolvane.d88: structure: failed, 2 faults\n"
         "zolvane.d88: structure: the file is 174767 bytes long, want 174768\n"
         "zolvane.d88: structure: byte 28 (header, disk size): 174768, but the file is 174767 "
         "bytes long\n"
         "zolvane.d88: agreement with zolvane.dsk: skipped, the file is not 174768 bytes long\n"
         "zolvane.d88: fill: skipped, the file is not 174768 bytes long\n"
         "zolvane.d88: up to date: failed, differs from its inputs in 1 byte and 1 sector: track "
         "39, record 16; the file is 174767 bytes long, the inputs make 174768\n"
         "zolvane.d88: up to date: byte 174767 (track 39, record 16, data byte 255): the file "
         "ends here, the inputs make 174768 bytes\n",
         "zolvane.dsk: agreement with zolvane2.p6: passed\n"},
        {2, true,
         "zolvane.d88: 174769 bytes\n"
         "zolvane.d88: structure: failed, 2 faults\n"
         "zolvane.d88: structure: the file is 174769 bytes long, want 174768\n"
         "zolvane.d88: structure: byte 28 (header, disk size): 174768, but the file is 174769 "
         "bytes long\n"
         "zolvane.d88: agreement with zolvane.dsk: skipped, the file is not 174768 bytes long\n"
         "zolvane.d88: fill: skipped, the file is not 174768 bytes long\n"
         "zolvane.d88: up to date: failed, differs from its inputs: the file is 174769 bytes "
         "long, the inputs make 174768\n"
         "zolvane.d88: up to date: byte 174768 (beyond the image): the file goes on here, the "
         "inputs make 174768 bytes\n",
         "zolvane.dsk: agreement with zolvane2.p6: passed\n"},
    };
    test::ToolRun tool;
    test::make_good_run(tool);
    Bytes good[kImageKinds];
    for (std::size_t i = 0; i < kImageKinds; ++i) good[i] = tool.get(kOutputs[i].name);
    for (const Case& c : cases) {
        const char* name = kOutputs[c.image].name;
        SCOPED_TRACE(std::string(name) + (c.longer ? ", one byte long" : ", one byte short"));
        for (std::size_t i = 0; i < kImageKinds; ++i) tool.put(kOutputs[i].name, good[i]);
        const Bytes& image = good[c.image];
        tool.put(name, c.longer ? image + Bytes{0xFF} : test::slice(image, 0, image.size() - 1));

        const auto result = test::run_verify(tool.work);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(test::lines_starting(result.out, std::string(name) + ": "), c.lines);
        const std::string other = c.other;
        EXPECT_EQ(
            test::lines_starting(result.out, other.substr(0, other.find(':') + 1) + " agreement"),
            c.other);
        const Json json = test::parse_json(test::run_verify(tool.work, {"--json"}).out);
        EXPECT_EQ(json.at("images").at(c.image).at("up_to_date").at("result").get<std::string>(),
                  "failed");
        EXPECT_EQ(json.at("up_to_date").at("result").get<std::string>(), "failed");
    }
}

// A disk image cut short differs from its inputs in every sector behind its
// end, the one it ends in among them, and a D88 image cut in its header in
// the header too.
TEST(VerifyEdges, DiskImageCutShortDiffersInEverySectorBehindItsEnd) {
    struct Case {
        const char* name;
        std::size_t size;
        const char* summary;
    };
    const Case cases[] = {
        {"zolvane.dsk", 20'000,
         "zolvane.dsk: up to date: failed, differs from its inputs in 4576 bytes and 18 sectors: "
         "track 4, records 15-16; track 5, records 1-16; the file is 20000 bytes long, the inputs "
         "make 24576\n"},
        {"zolvane.d88", 100'000,
         "zolvane.d88: up to date: failed, differs from its inputs in 74768 bytes and 275 "
         "sectors: track 22, records 14-16; tracks 23-39; the file is 100000 bytes long, the "
         "inputs make 174768\n"},
        {"zolvane.d88", 600,
         "zolvane.d88: up to date: failed, differs from its inputs in 174168 bytes and 640 "
         "sectors: the header; tracks 0-39; the file is 600 bytes long, the inputs make "
         "174768\n"},
    };
    test::ToolRun tool;
    test::make_good_run(tool);
    Bytes good[kImageKinds];
    for (std::size_t i = 0; i < kImageKinds; ++i) good[i] = tool.get(kOutputs[i].name);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " cut at " + std::to_string(c.size));
        for (std::size_t i = 0; i < kImageKinds; ++i) tool.put(kOutputs[i].name, good[i]);
        tool.put(c.name, test::slice(tool.get(c.name), 0, c.size));
        const std::string lines = test::lines_starting(test::run_verify(tool.work).out,
                                                       std::string(c.name) + ": up to date: f");
        EXPECT_EQ(lines, c.summary);
    }
}

// Only 0x10 in the write-protect byte is no difference from the image the
// inputs make; 0x01 is one, in the header alone, and fails the run's
// up-to-date result with it.
TEST(VerifyEdges, WriteProtectOtherThan0x10DiffersFromTheInputs) {
    test::ToolRun tool;
    test::make_good_run(tool);
    lay(tool, "zolvane.d88", 26, {0x01});
    const auto result = test::run_verify(tool.work);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(test::lines_starting(result.out, "zolvane.d88: up to date"),
              "zolvane.d88: up to date: failed, differs from its inputs in 1 byte: the header\n"
              "zolvane.d88: up to date: byte 26 (header, write protect): 0x01, the inputs make "
              "0x00\n");
    EXPECT_NE(result.out.find("zolvane.d88: 174768 bytes\n"), std::string::npos);

    const Json json = test::parse_json(test::run_verify(tool.work, {"--json"}).out);
    EXPECT_FALSE(json.at("images").at(2).at("write_protected").get<bool>());
    const Json& up_to_date = json.at("images").at(2).at("up_to_date");
    EXPECT_EQ(up_to_date.at("result").get<std::string>(), "failed");
    EXPECT_EQ(up_to_date.at("differing_sectors").get<std::int64_t>(), 0);
    EXPECT_TRUE(up_to_date.at("header_differs").get<bool>());
    EXPECT_TRUE(up_to_date.at("sector_ranges").empty());
    EXPECT_EQ(json.at("up_to_date").at("result").get<std::string>(), "failed");
}

// The tape image has a header but no sectors: a difference there names no
// D88 header. One image failing fails the run's result, the others passing.
TEST(VerifyEdges, TapeHeaderDifferenceInJson) {
    test::ToolRun tool;
    test::make_good_run(tool);
    lay(tool, "zolvane2.p6", 9, {0xD2});
    const Json json = test::parse_json(test::run_verify(tool.work, {"--json"}).out);
    EXPECT_EQ(json.at("status").get<std::int64_t>(), 1);
    const Json& tape = json.at("images").at(0).at("up_to_date");
    EXPECT_EQ(tape.at("result").get<std::string>(), "failed");
    EXPECT_EQ(tape.at("summary").get<std::string>(), "differs from its inputs in 1 byte");
    EXPECT_FALSE(tape.contains("header_differs"));
    EXPECT_FALSE(tape.contains("sector_ranges"));
    EXPECT_EQ(json.at("images").at(1).at("up_to_date").at("result").get<std::string>(), "passed");
    EXPECT_EQ(json.at("images").at(2).at("up_to_date").at("result").get<std::string>(), "passed");
    EXPECT_EQ(json.at("up_to_date").at("result").get<std::string>(), "failed");
}

// Sectors with a gap between them stay apart: records 1 and 3 of a track,
// whole tracks 2 and 4.
TEST(VerifyEdges, SectorRangesWithAGapStayApart) {
    test::ToolRun tool;
    test::make_good_run(tool);
    const auto data_of = [](std::size_t k) { return 688 + 272 * k + 16; };
    for (const std::size_t k : {std::size_t{160}, std::size_t{162}})
        lay(tool, "zolvane.d88", data_of(k), {0x00});
    for (std::size_t k = 32; k < 48; ++k) lay(tool, "zolvane.d88", data_of(k), {0x00});
    for (std::size_t k = 64; k < 80; ++k) lay(tool, "zolvane.d88", data_of(k), {0x00});
    const auto result = test::run_verify(tool.work);
    EXPECT_EQ(test::lines_starting(result.out, "zolvane.d88: up to date: failed"),
              "zolvane.d88: up to date: failed, differs from its inputs in 34 bytes and 34 "
              "sectors: track 2, records 1-16; track 4, records 1-16; track 10, record 1; track "
              "10, record 3\n");
    const Json json = test::parse_json(test::run_verify(tool.work, {"--json"}).out);
    const Json& ranges = json.at("images").at(2).at("up_to_date").at("sector_ranges");
    ASSERT_EQ(ranges.size(), 4u);
    const int want[4][3] = {{2, 1, 16}, {4, 1, 16}, {10, 1, 1}, {10, 3, 3}};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ranges.at(i).at("track").get<std::int64_t>(), want[i][0]);
        EXPECT_EQ(ranges.at(i).at("first_record").get<std::int64_t>(), want[i][1]);
        EXPECT_EQ(ranges.at(i).at("last_record").get<std::int64_t>(), want[i][2]);
    }
}

// A check that finds more faults than it lists ends with a line that counts
// the rest: the structure's faults, the tape's warnings, the up-to-date
// check's differing bytes.
TEST(VerifyEdges, FaultsBeyondTheListedAreCounted) {
    test::ToolRun tool;
    test::make_good_run(tool);
    const Bytes good = tool.get("zolvane2.p6");
    Bytes tape = good;
    // The header all wrong: 16 faults.
    std::fill(tape.begin(), tape.begin() + 16, std::uint8_t{0x01});
    // Eleven places, one after the other, where some readers split the
    // tape: 12 zeros, ten 0xD3.
    const Bytes split = Bytes(12, 0x00) + Bytes(10, 0xD3);
    for (std::size_t i = 0; i < 11; ++i) {
        std::copy(split.begin(), split.end(),
                  tape.begin() + static_cast<std::ptrdiff_t>(4'096 + 22 * i));
    }
    tool.put("zolvane2.p6", tape);
    const auto result = test::run_verify(tool.work);
    EXPECT_EQ(result.status, 1);
    const std::string structure = test::lines_starting(result.out, "zolvane2.p6: structure");
    EXPECT_EQ(structure.substr(0, structure.find('\n') + 1),
              "zolvane2.p6: structure: failed, 16 faults\n");
    EXPECT_NE(structure.find("zolvane2.p6: structure: byte 9 (header mark): 0x01, want 0xD3\n"
                             "zolvane2.p6: structure: and 6 more faults\n"),
              std::string::npos)
        << structure;
    const std::string warnings = test::lines_starting(result.out, "zolvane2.p6: warning");
    EXPECT_NE(warnings.find("zolvane2.p6: warning: byte 4294 (payload 0x10B6): 12 zero bytes, "
                            "then ten bytes 0xD3 at byte 4306: some readers split the tape "
                            "there\n"
                            "zolvane2.p6: warning: and 1 more\n"),
              std::string::npos)
        << warnings;
    const Json json = test::parse_json(test::run_verify(tool.work, {"--json"}).out);
    EXPECT_EQ(json.at("images").at(0).at("warning_count").get<std::int64_t>(), 11);
    EXPECT_EQ(json.at("images").at(0).at("warnings").size(), 10u);
    EXPECT_EQ(json.at("images").at(0).at("structure").at("fault_count").get<std::int64_t>(), 16);

    // Differences beyond the three listed: "bytes", and "byte" for one.
    const std::pair<std::size_t, const char*> counts[] = {
        {5, "zolvane2.p6: up to date: and 2 more differing bytes\n"},
        {4, "zolvane2.p6: up to date: and 1 more differing byte\n"},
    };
    for (const auto& [count, line] : counts) {
        SCOPED_TRACE(count);
        tape = good;
        for (std::size_t i = 0; i < count; ++i) tape.at(100 * (i + 1)) ^= 0x01;
        tool.put("zolvane2.p6", tape);
        const std::string out = test::run_verify(tool.work).out;
        EXPECT_EQ(test::lines_starting(out, "zolvane2.p6: up to date: and"), line);
        const std::string listed = test::lines_starting(out, "zolvane2.p6: up to date: byte");
        EXPECT_EQ(std::count(listed.begin(), listed.end(), '\n'), 3) << out;
    }
}

// The tape warnings and the fill check at the ends of what they look at.
TEST(VerifyEdges, SplitAtTheEndOfTheTapeAndFillWithoutInputs) {
    test::ToolRun tool;
    test::make_good_run(tool);
    // The payload's last ten bytes 0xD3, twelve zero bytes before them
    // (payload offset p is image offset p + 7).
    tool.put("patch.bin", tool.get("patch.bin") +
                              test::patch_record(0x4FEA + 7, Bytes(12, 0x00) + Bytes(10, 0xD3)));
    ASSERT_EQ(tool.run().status, 0);
    auto result = test::run_verify(tool.work);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(test::lines_starting(result.out, "zolvane2.p6: warning"),
              "zolvane2.p6: warning: byte 20474 (payload 0x4FEA; screen cell 1002, row 25, column "
              "2, code): 12 zero bytes, then ten bytes 0xD3 at byte 20486: some readers split the "
              "tape there\n");

    // A fill fault with no inputs to make the images from: the run fails.
    remove_inputs(tool);
    lay(tool, "zolvane.d88", 26'816, {0x00});
    result = test::run_verify(tool.work);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(test::lines_starting(result.out, "zolvane.d88: "),
              "zolvane.d88: 174768 bytes\n"
              "zolvane.d88: structure: passed\n"
              "zolvane.d88: agreement with zolvane.dsk: passed\n"
              "zolvane.d88: fill: failed, 1 of 544 sectors holds other bytes than 0xFF\n"
              "zolvane.d88: fill: byte 26816 (track 6, record 1, data byte 0): 0x00, want 0xFF\n"
              "zolvane.d88: up to date: skipped, no zolvane.bin, patch.bin or loader.bin\n");
    const Json json = test::parse_json(test::run_verify(tool.work, {"--json"}).out);
    EXPECT_EQ(json.at("status").get<std::int64_t>(), 1);
    EXPECT_EQ(json.at("up_to_date").at("result").get<std::string>(), "skipped");
}

// A directory's name in JSON, byte by byte: control bytes escaped, the
// sequences of the UTF-8 lead bytes that allow fewer continuations (E0, ED,
// F4) replaced by U+FFFD where they go beyond, and kept at their edges.
TEST(VerifyEdges, JsonNamesAtTheEdgesOfUtf8) {
    struct Case {
        std::string name;
        const char* written;  // between the quotes in the JSON text
        std::string parsed;
    };
    const std::string fffd = "\xEF\xBF\xBD";
    const Case cases[] = {
        {"a\x1F"
         "b",
         "a\\u001Fb",
         "a\x1F"
         "b"},
        {"a\x20"
         "b",
         "a b", "a b"},
        {"\xE0\x80\x80", "\\uFFFD\\uFFFD\\uFFFD", fffd + fffd + fffd},  // overlong U+0000
        {"\xE0\x9F\xBF", "\\uFFFD\\uFFFD\\uFFFD", fffd + fffd + fffd},  // overlong U+07FF
        {"\xE0\xA0\x80", "\xE0\xA0\x80", "\xE0\xA0\x80"},               // U+0800
        {"\xED\xA0\x80", "\\uFFFD\\uFFFD\\uFFFD", fffd + fffd + fffd},  // U+D800
        {"\xED\x9F\xBF", "\xED\x9F\xBF", "\xED\x9F\xBF"},               // U+D7FF
        {"\xF4\x90\x80\x80", "\\uFFFD\\uFFFD\\uFFFD\\uFFFD", fffd + fffd + fffd + fffd},
        {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},  // U+10FFFF
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        const Report report =
            check_directory(test::native_path(ZOLVANE_SCRATCH_ROOT "/none"), c.name);
        const std::string text = json_report(report);
        EXPECT_NE(text.find("\"directory\": \"" + std::string(c.written) + "\",\n"),
                  std::string::npos)
            << text;
        const Json json = test::parse_json(text);
        EXPECT_EQ(json.at("directory").get<std::string>(), c.parsed);
    }
}

// Nothing to check: the object holds the format, the directory, the status
// and the error, and nothing else.
TEST(VerifyEdges, MissingDirectoryGivesTheErrorAloneInJson) {
    test::ToolRun tool;
    const auto result = test::run_verify(tool.work, {"--json", "nowhere"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out,
              "{\n"
              "  \"format\": 1,\n"
              "  \"directory\": \"nowhere\",\n"
              "  \"status\": 2,\n"
              "  \"error\": \"no such directory\"\n"
              "}\n");
    const Json json = test::parse_json(result.out);
    EXPECT_EQ(json.size(), 4u);
}

// --screen and the file it is given: endings in any case, the default file
// missing, a program image without its patch file, two files.
TEST(VerifyEdges, ScreenFiles) {
    test::ToolRun tool;
    test::make_good_run(tool);
    const std::string screen = test::run_verify(tool.work, {"--screen"}).out;
    ASSERT_EQ(screen.size(), 25u * 41 + 40 + 25);  // row 21 in two-byte dots
    // A byte more than the image, so that its size cannot tell it.
    tool.put("RAW.D88", tool.get("zolvane.d88") + Bytes{0xFF});
    tool.put("TAPE.P6", tool.get("zolvane2.p6") + Bytes{0xFF});
    tool.put("DISK.Dsk", tool.get("zolvane.dsk") + Bytes{0xFF});
    tool.put("PROGRAM.BIN", tool.get("zolvane.bin"));
    for (const char* file : {"RAW.D88", "TAPE.P6", "DISK.Dsk", "PROGRAM.BIN"}) {
        SCOPED_TRACE(file);
        const auto result = test::run_verify(tool.work, {"--screen", file});
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, screen);
    }
    // The name tells the image before its size does; a name of no image's
    // ending leaves it to the size.
    tool.put("TAPE.D88", tool.get("zolvane2.p6"));
    tool.put("TAPE", tool.get("zolvane2.p6"));
    auto named_wrongly = test::run_verify(tool.work, {"--screen", "TAPE.D88"});
    EXPECT_EQ(named_wrongly.status, 2);
    EXPECT_EQ(named_wrongly.out, "");
    EXPECT_EQ(named_wrongly.err,
              "zolvane-verify: TAPE.D88: ends before the screen does (20496 bytes)\n");
    named_wrongly = test::run_verify(tool.work, {"--screen", "TAPE"});
    EXPECT_EQ(named_wrongly.status, 0);
    EXPECT_EQ(named_wrongly.out, screen);

    // Without zolvane2.p6 there is no screen to show by default, though the
    // disks hold one.
    fs::remove(tool.work / "zolvane2.p6");
    auto result = test::run_verify(tool.work, {"--screen"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              "zolvane-verify: zolvane2.p6: cannot open it for reading: No such file or "
              "directory\n");

    // Without patch.bin the program image makes no screen: patch.bin, not
    // zolvane.bin, is what is missing.
    fs::remove(tool.work / "patch.bin");
    result = test::run_verify(tool.work, {"--screen", "zolvane.bin"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    const std::string named = result.err.substr(0, result.err.find(": cannot open it"));
    EXPECT_EQ(named.substr(named.size() - std::string("patch.bin").size()), "patch.bin")
        << result.err;
    EXPECT_EQ(result.err.find("zolvane.bin"), std::string::npos) << result.err;

    result = test::run_verify(tool.work, {"--screen", "zolvane.d88", "zolvane.dsk"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.substr(0, result.err.find('\n') + 1),
              "zolvane-verify: extra operand 'zolvane.dsk'\n");
}

}  // namespace
}  // namespace zolvane
