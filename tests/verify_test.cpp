// zolvane-verify on the images of a run: a good run passes every check, in
// words and in JSON; a fault planted in one field is named by its place;
// images that are not the ones their inputs make are named by their
// differences; and the tape image's warnings.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "checks/check_directory.hpp"
#include "media/image_formats.hpp"
#include "support/good_run.hpp"
#include "support/json.hpp"
#include "verify/json_report.hpp"
#include "verify/words_report.hpp"

namespace zolvane {
namespace {

using test::Bytes;
using Json = nlohmann::json;
using test::operator+;

using test::kOutputs;

// Every check of every image passed: each image's size, then its checks.
// The tool's three images written out by hand; the report of any other
// image follows, in the same words.
constexpr const char* kGoodRunOfTheFirstThree =
    "zolvane2.p6: 20496 bytes\n"
    "zolvane2.p6: structure: passed\n"
    "zolvane2.p6: up to date: passed\n"
    "zolvane.dsk: 24576 bytes\n"
    "zolvane.dsk: structure: passed\n"
    "zolvane.dsk: agreement with zolvane2.p6: passed\n"
    "zolvane.dsk: up to date: passed\n"
    "zolvane.d88: 174768 bytes\n"
    "zolvane.d88: structure: passed\n"
    "zolvane.d88: agreement with zolvane.dsk: passed\n"
    "zolvane.d88: fill: passed\n"
    "zolvane.d88: up to date: passed\n";

// Whether the verifier checks the fill of an image of `format`: the disk's
// sectors it holds beyond the tool's.
bool has_fill(const ImageFormat& format) {
    return format.sectors.end > kRawDiskSectors;
}

// The good run's report: an image's agreement is with the first of the
// images its format is compared with.
std::string good_run() {
    std::string report;
    for (const ImageFormat& format : kImageFormats) {
        const std::string name = format.file_name;
        report += name + ": " + std::to_string(format.size) + " bytes\n";
        report += name + ": structure: passed\n";
        if (!format.agrees_with.empty()) {
            report += name + ": agreement with " + image_format(format.agrees_with[0]).file_name +
                      ": passed\n";
        }
        if (has_fill(format)) report += name + ": fill: passed\n";
        report += name + ": up to date: passed\n";
    }
    return report;
}

std::string hex(std::uint8_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

// `bytes` laid over file `name` of the work directory at `offset`.
void lay(const test::ToolRun& tool, const char* name, std::size_t offset, const Bytes& bytes) {
    Bytes file = tool.get(name);
    std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(offset));
    tool.put(name, file);
}

struct Checked {
    int status;
    std::string words;
    Json json;
};

// The checks of the work directory, made in this process.
Checked check_work(const test::ToolRun& tool) {
    const Report report = check_directory(tool.work, ".");
    return {exit_status(report), words_report(report), test::parse_json(json_report(report))};
}

TEST(Verify, GoodRunPassesEveryCheckInWords) {
    test::ToolRun tool;
    test::make_good_run(tool);
    const auto result = test::run_verify(tool.work);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out.substr(0, std::string_view(kGoodRunOfTheFirstThree).size()),
              kGoodRunOfTheFirstThree);
    EXPECT_EQ(result.out, good_run());
    EXPECT_EQ(result.err, "");
    // DIR given: the same findings, named by the files alone.
    const auto from_above = test::run_verify(tool.scratch.path, {"work"});
    EXPECT_EQ(from_above.status, 0);
    EXPECT_EQ(from_above.out, good_run());
}

TEST(Verify, GoodRunPassesEveryCheckInJson) {
    test::ToolRun tool;
    test::make_good_run(tool);
    const auto result = test::run_verify(tool.scratch.path, {"--json", "work"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    const Json json = test::parse_json(result.out);
    EXPECT_EQ(json.at("directory").get<std::string>(), "work");
    EXPECT_EQ(json.at("status").get<std::int64_t>(), 0);
    EXPECT_TRUE(json.at("error").is_null());
    EXPECT_TRUE(json.at("patch_failure").is_null());
    EXPECT_EQ(json.at("up_to_date").at("result").get<std::string>(), "passed");

    const std::pair<const char*, std::int64_t> inputs[] = {
        {"zolvane.bin", 20'487}, {"patch.bin", 28}, {"loader.bin", 96}};
    ASSERT_EQ(json.at("inputs").size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(inputs[i].first);
        EXPECT_EQ(json.at("inputs").at(i).at("file").get<std::string>(), inputs[i].first);
        EXPECT_TRUE(json.at("inputs").at(i).at("present").get<bool>());
        EXPECT_EQ(json.at("inputs").at(i).at("size").get<std::int64_t>(), inputs[i].second);
    }

    ASSERT_EQ(json.at("images").size(), kImageKinds);
    for (std::size_t i = 0; i < kImageKinds; ++i) {
        SCOPED_TRACE(kOutputs[i].name);
        const Json& image = json.at("images").at(i);
        EXPECT_EQ(image.at("file").get<std::string>(), kOutputs[i].name);
        EXPECT_TRUE(image.at("present").get<bool>());
        EXPECT_EQ(image.at("size").get<std::int64_t>(),
                  static_cast<std::int64_t>(kOutputs[i].size));
        for (const char* check : {"structure", "up_to_date"}) {
            SCOPED_TRACE(check);
            EXPECT_EQ(image.at(check).at("result").get<std::string>(), "passed");
            EXPECT_EQ(image.at(check).at("fault_count").get<std::int64_t>(), 0);
            EXPECT_TRUE(image.at(check).at("faults").empty());
        }
        EXPECT_EQ(image.at("warning_count").get<std::int64_t>(), 0);
        EXPECT_TRUE(image.at("warnings").empty());
        EXPECT_EQ(image.contains("agreement"), !kImageFormats[i].agrees_with.empty());
        EXPECT_EQ(image.contains("fill"), has_fill(kImageFormats[i]));
    }
    const Json& raw = json.at("images").at(1);
    EXPECT_EQ(raw.at("agreement").at("result").get<std::string>(), "passed");
    EXPECT_EQ(raw.at("agreement").at("with").get<std::string>(), "zolvane2.p6");
    EXPECT_EQ(raw.at("agreement").at("differing_sectors").get<std::int64_t>(), 0);
    const Json& d88 = json.at("images").at(2);
    EXPECT_EQ(d88.at("agreement").at("result").get<std::string>(), "passed");
    EXPECT_EQ(d88.at("agreement").at("with").get<std::string>(), "zolvane.dsk");
    EXPECT_EQ(d88.at("fill").at("result").get<std::string>(), "passed");
    EXPECT_FALSE(d88.at("write_protected").get<bool>());
}

// One field of a good run's image changed: each rule's fault, at its place.
TEST(Verify, PlantedFaultsAreNamedByTheirPlace) {
    struct Plant {
        std::size_t image;  // in the order of kOutputs
        std::size_t offset;
        Bytes bytes;
        const char* check;  // its name in the JSON
        const char* line;
    };
    // Sector record k at 688 + 272 k; track k / 16, record k % 16 + 1.
    const Plant plants[] = {
        {0,
         9,
         {0xD2},
         "structure",
         "zolvane2.p6: structure: byte 9 (header mark): 0xD2, want 0xD3"},
        {0,
         12,
         {'X'},
         "structure",
         "zolvane2.p6: structure: byte 12 (tape file name): 0x58, want 0x49"},
        {0,
         15,
         {' '},
         "structure",
         "zolvane2.p6: structure: byte 15 (tape file name): 0x20, want 0x00"},
        {1,
         256,
         {0xFE},
         "structure",
         "zolvane.dsk: structure: byte 256 (track 0, record 2, byte 0): 0xFE, want 0xFF"},
        {1,
         4'095,
         {0x00},
         "structure",
         "zolvane.dsk: structure: byte 4095 (track 0, record 16, byte 255): 0x00, want 0xFF"},
        {2,
         16,
         {'A'},
         "structure",
         "zolvane.d88: structure: byte 16 (header, disk name): 0x41, want 0x00"},
        {2,
         17,
         {0x01},
         "structure",
         "zolvane.d88: structure: byte 17 (header, reserved): 0x01, want 0x00"},
        {2,
         25,
         {0x80},
         "structure",
         "zolvane.d88: structure: byte 25 (header, reserved): 0x80, want 0x00"},
        {2,
         26,
         {0x01},
         "structure",
         "zolvane.d88: structure: byte 26 (header, write protect): 0x01, want 0x00, or 0x10 "
         "(write-protected)"},
        {2,
         27,
         {0x20},
         "structure",
         "zolvane.d88: structure: byte 27 (header, media type): 0x20, want 0x00"},
        {2,
         28,
         {0xB1, 0xAA, 0x02, 0x00},
         "structure",
         "zolvane.d88: structure: byte 28 (header, disk size): 174769, want the file's size, "
         "174768"},
        {2,
         32,
         {0xB0, 0x02, 0x01, 0x00},
         "structure",
         "zolvane.d88: structure: byte 32 (header, track table entry 0: track 0): 66224, want "
         "688"},
        {2,
         40,
         {0xAF, 0x13, 0x00, 0x00},
         "structure",
         "zolvane.d88: structure: byte 40 (header, track table entry 2: track 1): 5039, want "
         "5040"},
        {2,
         48,
         {0xB0, 0x02, 0x00, 0x00},
         "structure",
         "zolvane.d88: structure: byte 48 (header, track table entry 4: track 2): 688, want "
         "9392, not after the track before it"},
        {2,
         344,
         {0xB0, 0xAA, 0x02, 0x00},
         "structure",
         "zolvane.d88: structure: byte 344 (header, track table entry 78: track 39): 174768, "
         "want 170416, past the end of the file"},
        {2,
         36,
         {0xB0, 0x02, 0x00, 0x00},
         "structure",
         "zolvane.d88: structure: byte 36 (header, track table entry 1: track 0, side 1): 688, "
         "want 0"},
        {2,
         352,
         {0x01},
         "structure",
         "zolvane.d88: structure: byte 352 (header, track table entry 80: cylinder 40): 1, want "
         "0"},
        {2,
         687,
         {0x01},
         "structure",
         "zolvane.d88: structure: byte 684 (header, track table entry 163: cylinder 81, side "
         "1): 16777216, want 0, past the end of the file"},
        {2,
         44'208,
         {11},
         "structure",
         "zolvane.d88: structure: byte 44208 (track 10, record 1, sector header, C): 11, want "
         "10"},
        {2,
         174'497,
         {1},
         "structure",
         "zolvane.d88: structure: byte 174497 (track 39, record 16, sector header, H): 1, want "
         "0"},
        {2,
         5'314,
         {1},
         "structure",
         "zolvane.d88: structure: byte 5314 (track 1, record 2, sector header, R): 1, want 2"},
        {2,
         691,
         {2},
         "structure",
         "zolvane.d88: structure: byte 691 (track 0, record 1, sector header, N): 2, want 1"},
        {2,
         1'508,
         {0x00, 0x10},
         "structure",
         "zolvane.d88: structure: byte 1508 (track 0, record 4, sector header, sector count): "
         "4096, want 16"},
        {2,
         694,
         {0x40},
         "structure",
         "zolvane.d88: structure: byte 694 (track 0, record 1, sector header, density): 0x40, "
         "want 0x00"},
        {2,
         695,
         {0x10},
         "structure",
         "zolvane.d88: structure: byte 695 (track 0, record 1, sector header, deleted mark): "
         "0x10, want 0x00"},
        {2,
         696,
         {0xA0},
         "structure",
         "zolvane.d88: structure: byte 696 (track 0, record 1, sector header, status): 0xA0, "
         "want 0x00"},
        {2,
         701,
         {0x01},
         "structure",
         "zolvane.d88: structure: byte 701 (track 0, record 1, sector header, reserved): 0x01, "
         "want 0x00"},
        {2,
         174'510,
         {0x01, 0x00},
         "structure",
         "zolvane.d88: structure: byte 174510 (track 39, record 16, sector header, data size): "
         "1, want 256"},
        {2,
         26'816,
         {0x00},
         "fill",
         "zolvane.d88: fill: byte 26816 (track 6, record 1, data byte 0): 0x00, want 0xFF"},
        {2,
         174'767,
         {0xFE},
         "fill",
         "zolvane.d88: fill: byte 174767 (track 39, record 16, data byte 255): 0xFE, want "
         "0xFF"},
    };
    test::ToolRun tool;
    test::make_good_run(tool);
    Bytes good[kImageKinds];
    for (std::size_t i = 0; i < kImageKinds; ++i) good[i] = tool.get(kOutputs[i].name);

    for (const Plant& plant : plants) {
        SCOPED_TRACE(plant.line);
        for (std::size_t i = 0; i < kImageKinds; ++i) tool.put(kOutputs[i].name, good[i]);
        ASSERT_NE(test::slice(good[plant.image], plant.offset, plant.bytes.size()), plant.bytes);
        lay(tool, kOutputs[plant.image].name, plant.offset, plant.bytes);

        const Checked checked = check_work(tool);
        EXPECT_EQ(checked.status, 1);
        EXPECT_NE(checked.words.find(std::string(plant.line) + "\n"), std::string::npos)
            << checked.words;
        // The check's one fault, in JSON: its offset and its text, which
        // follow the file's name and the check's in the line.
        const std::string line = plant.line;
        const std::string lead =
            std::string(kOutputs[plant.image].name) + ": " + plant.check + ": ";
        ASSERT_EQ(line.substr(0, lead.size()), lead);
        const Json& check = checked.json.at("images").at(plant.image).at(plant.check);
        EXPECT_EQ(check.at("result").get<std::string>(), "failed");
        ASSERT_EQ(check.at("faults").size(), 1u);
        const Json& fault = check.at("faults").at(0);
        EXPECT_EQ(line.substr(lead.size()), fault.at("place").get<std::string>() + ": " +
                                                fault.at("text").get<std::string>());
        const std::size_t field_start = line.find("byte ") + 5;
        EXPECT_EQ(fault.at("offset").get<std::int64_t>(), std::stoll(line.substr(field_start)));
        if (std::string(plant.check) == "structure") {
            EXPECT_EQ(check.at("fault_count").get<std::int64_t>(), 1);
        }
        // A check whose words give only the count says in JSON what failed.
        if (checked.words.find(lead + "failed, 1 fault\n") != std::string::npos) {
            EXPECT_EQ(check.at("summary").get<std::string>(),
                      "1 fault, the first at " + line.substr(lead.size()));
        } else {
            EXPECT_NE(check.at("summary").get<std::string>(), "");
        }
    }
}

// The place in numbers: a sector header's field and a screen cell.
TEST(Verify, PlacesInJsonAreNumbers) {
    test::ToolRun tool;
    test::make_good_run(tool);
    lay(tool, "zolvane.d88", 5'314, {1});               // track 1, record 2: R
    lay(tool, "zolvane2.p6", 16 + 0x4C00 + 45, {'X'});  // the code of cell 45
    const Checked checked = check_work(tool);

    EXPECT_EQ(checked.json.at("images").at(2).at("structure").at("summary").get<std::string>(),
              "1 fault, the first at byte 5314 (track 1, record 2, sector header, R): 1, want 2");
    const Json& r = checked.json.at("images").at(2).at("structure").at("faults").at(0);
    EXPECT_EQ(r.at("area").get<std::string>(), "sector header");
    EXPECT_EQ(r.at("field").get<std::string>(), "R");
    EXPECT_EQ(r.at("track").get<std::int64_t>(), 1);
    EXPECT_EQ(r.at("record").get<std::int64_t>(), 2);
    EXPECT_EQ(r.at("byte").get<std::int64_t>(), 2);
    EXPECT_EQ(r.at("found").get<std::int64_t>(), 1);
    EXPECT_EQ(r.at("expected").get<std::int64_t>(), 2);

    const Json& cell = checked.json.at("images").at(0).at("up_to_date").at("faults").at(0);
    EXPECT_EQ(cell.at("offset").get<std::int64_t>(), 16 + 0x4C00 + 45);
    EXPECT_EQ(cell.at("area").get<std::string>(), "payload");
    EXPECT_EQ(cell.at("payload_offset").get<std::int64_t>(), 0x4C00 + 45);
    EXPECT_EQ(cell.at("cell").get<std::int64_t>(), 45);
    EXPECT_EQ(cell.at("row").get<std::int64_t>(), 1);
    EXPECT_EQ(cell.at("column").get<std::int64_t>(), 5);
    EXPECT_EQ(cell.at("part").get<std::string>(), "code");
    EXPECT_EQ(cell.at("found").get<std::int64_t>(), 'X');
}

// The images against each other: the first difference by its place in the
// image checked, with the other's byte, and the count of differing sectors.
TEST(Verify, AgreementNamesTheFirstDifferenceAndCountsSectors) {
    test::ToolRun tool;
    test::make_good_run(tool);
    const Bytes tape = tool.get("zolvane2.p6");
    const Bytes raw = tool.get("zolvane.dsk");
    const Bytes d88 = tool.get("zolvane.d88");

    // Payload 0x0100 and 0x4FFF changed on tape: two of the raw image's sectors.
    lay(tool, "zolvane2.p6", 272, {static_cast<std::uint8_t>(tape[272] ^ 0x0A)});
    lay(tool, "zolvane2.p6", 20'495, {static_cast<std::uint8_t>(tape[20'495] ^ 0x1A)});
    Checked checked = check_work(tool);
    EXPECT_EQ(checked.status, 1);
    EXPECT_EQ(test::lines_starting(checked.words, "zolvane.dsk: agreement"),
              "zolvane.dsk: agreement with zolvane2.p6: failed, 2 of 80 sectors differ\n"
              "zolvane.dsk: agreement with zolvane2.p6: byte 4352 (track 1, record 2, byte 0; "
              "payload 0x0100): " +
                  hex(raw.at(4'352)) + ", zolvane2.p6 has " + hex(tape[272] ^ 0x0A) +
                  " at byte 272\n");
    EXPECT_EQ(
        checked.json.at("images").at(1).at("agreement").at("differing_sectors").get<std::int64_t>(),
        2);
    EXPECT_EQ(checked.json.at("images").at(1).at("agreement").at("fault_count").get<std::int64_t>(),
              2);  // bytes
    tool.put("zolvane2.p6", tape);

    // Record 5's data byte 7 (file offset 688 + 272 * 5 + 16 + 7) is raw byte 1,287.
    lay(tool, "zolvane.d88", 2'071, {static_cast<std::uint8_t>(d88.at(2'071) ^ 0x55)});
    checked = check_work(tool);
    EXPECT_EQ(checked.status, 1);
    EXPECT_EQ(test::lines_starting(checked.words, "zolvane.d88: agreement"),
              "zolvane.d88: agreement with zolvane.dsk: failed, 1 of 96 sectors differs\n"
              "zolvane.d88: agreement with zolvane.dsk: byte 2071 (track 0, record 6, data byte "
              "7): " +
                  hex(d88.at(2'071) ^ 0x55) + ", zolvane.dsk has " + hex(raw.at(1'287)) +
                  " at byte 1287\n");

    // Without the raw image the D88 image is compared with the tape image.
    std::filesystem::remove(tool.work / "zolvane.dsk");
    checked = check_work(tool);
    EXPECT_EQ(test::lines_starting(checked.words, "zolvane.d88: agreement"),
              "zolvane.d88: agreement with zolvane2.p6: passed\n");
    EXPECT_NE(checked.words.find("zolvane.dsk: absent\n"), std::string::npos);
}

// A directory's name is any bytes: in JSON it is escaped, and made valid
// UTF-8, so that a strict parser takes it and gives the name back.
TEST(Verify, JsonStringsAreEscapedAndValidUtf8) {
    const std::pair<std::string, std::string> names[] = {
        {"quote\" and \\ and /", "quote\" and \\ and /"},
        {"tab\tline\nend\x01", "tab\tline\nend\x01"},
        {"caf\xC3\xA9 \xEF\xBD\xA1", "caf\xC3\xA9 \xEF\xBD\xA1"},      // UTF-8 kept
        {"bad \xFF, cut \xC3", "bad \xEF\xBF\xBD, cut \xEF\xBF\xBD"},  // U+FFFD for each
        {"overlong \xC0\xAF", "overlong \xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& [name, shown] : names) {
        SCOPED_TRACE(name);
        const Report report =
            check_directory(test::native_path(ZOLVANE_SCRATCH_ROOT "/none"), name);
        const Json json = test::parse_json(json_report(report));
        EXPECT_EQ(json.at("directory").get<std::string>(), shown);
        EXPECT_EQ(json.at("status").get<std::int64_t>(), 2);
    }
}

// The flag of a write-protected disk is no fault, and no difference from
// what the inputs make: the medium's, not the contents.
TEST(Verify, WriteProtectedDiskIsReportedNotFaulted) {
    test::ToolRun tool;
    test::make_good_run(tool);
    lay(tool, "zolvane.d88", 26, {0x10});
    const auto result = test::run_verify(tool.work);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(test::lines_starting(result.out, "zolvane.d88"),
              "zolvane.d88: 174768 bytes, write-protected\n"
              "zolvane.d88: structure: passed\n"
              "zolvane.d88: agreement with zolvane.dsk: passed\n"
              "zolvane.d88: fill: passed\n"
              "zolvane.d88: up to date: passed\n");
    const Json json = test::parse_json(test::run_verify(tool.work, {"--json"}).out);
    EXPECT_TRUE(json.at("images").at(2).at("write_protected").get<bool>());
}

// A disk name of all 16 characters is the user's: no fault of the
// structure, though the image no longer matches what the inputs make.
TEST(Verify, DiskNameOfSixteenCharactersIsNoFault) {
    test::ToolRun tool;
    test::make_good_run(tool);
    lay(tool, "zolvane.d88", 0,
        {'S', 'A', 'V', 'E', 'D', ' ', 'G', 'A', 'M', 'E', ' ', 'D', 'I', 'S', 'K', '2'});
    const auto result = test::run_verify(tool.work);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(test::lines_starting(result.out, "zolvane.d88: structure"),
              "zolvane.d88: structure: passed\n");
    EXPECT_EQ(test::lines_starting(result.out, "zolvane.d88: up to date: failed"),
              "zolvane.d88: up to date: failed, differs from its inputs in 16 bytes: the header\n");
}

// A patch file changed after the run: every image differs from what the
// inputs now make in the one byte, named by its screen cell. The images
// as old as patch.bin, as a clock of coarse grain may leave them: they
// differ only where patch.bin writes, and the advice is to build first.
TEST(Verify, PatchChangedAfterTheRunIsNamedByScreenCell) {
    test::ToolRun tool;
    test::make_good_run(tool);
    // The character of cell 45 (row 1, column 5: the E of SAMPLE) is at
    // image offset 0x4C07 + 45, payload offset 0x4C2D.
    tool.put("patch.bin", tool.get("patch.bin") + test::patch_record(0x4C07 + 45, {'X'}));
    const auto patched = std::filesystem::last_write_time(tool.work / "patch.bin");
    std::filesystem::last_write_time(tool.work / "zolvane.bin", patched - std::chrono::hours(1));
    // patch.bin set too: a time read back may be rounded (to seconds on
    // Windows), and the images must not be older.
    std::filesystem::last_write_time(tool.work / "patch.bin", patched);
    for (const test::OutputFile& output : kOutputs) {
        std::filesystem::last_write_time(tool.work / output.name, patched);
    }
    const auto result = test::run_verify(tool.work);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(
        test::lines_starting(result.out, "zolvane2.p6: up to date"),
        "zolvane2.p6: up to date: failed, differs from its inputs in 1 byte\n"
        "zolvane2.p6: up to date: byte 19517 (payload 0x4C2D; screen cell 45, row 1, "
        "column 5, code): 0x45, the inputs make 0x58\n"
        "zolvane2.p6: up to date: zolvane2.p6 differs only at bytes that patch.bin writes, as "
        "an image made before patch.bin changed does: run zolvane-images first, unless "
        "you edited those bytes; records made from it by zolvane-patch make would undo "
        "patch.bin's there\n");
    EXPECT_EQ(
        test::lines_starting(result.out, "zolvane.dsk: up to date"),
        "zolvane.dsk: up to date: failed, differs from its inputs in 1 byte and 1 sector: "
        "track 5, record 13\n"
        "zolvane.dsk: up to date: byte 23597 (track 5, record 13, byte 45; payload 0x4C2D; "
        "screen cell 45, row 1, column 5, code): 0x45, the inputs make 0x58\n"
        "zolvane.dsk: up to date: zolvane.dsk differs only at bytes that patch.bin writes, as "
        "an image made before patch.bin changed does: run zolvane-images first, unless "
        "you edited those bytes; records made from it by zolvane-patch make would undo "
        "patch.bin's there\n");
    // Record 92 (track 5, record 13) at 688 + 272 * 92; its data 16 bytes in.
    EXPECT_EQ(
        test::lines_starting(result.out, "zolvane.d88: up to date"),
        "zolvane.d88: up to date: failed, differs from its inputs in 1 byte and 1 sector: "
        "track 5, record 13\n"
        "zolvane.d88: up to date: byte 25773 (track 5, record 13, data byte 45; payload "
        "0x4C2D; screen cell 45, row 1, column 5, code): 0x45, the inputs make 0x58\n"
        "zolvane.d88: up to date: zolvane.d88 differs only at bytes that patch.bin writes, as "
        "an image made before patch.bin changed does: run zolvane-images first, unless "
        "you edited those bytes; records made from it by zolvane-patch make would undo "
        "patch.bin's there\n");
    // The images still agree with each other.
    EXPECT_NE(result.out.find("zolvane.d88: agreement with zolvane.dsk: passed\n"),
              std::string::npos);
}

// Sectors in each other's place differ from the inputs' image where they
// lie, but a reader finds the same payload: no hint of zolvane-patch make,
// whose records would change nothing; a changed byte brings it back. The
// places name the record by its place and by its header.
TEST(Verify, SectorsElsewhereAreNamedByPlaceAndHeaderWithoutAHint) {
    test::ToolRun tool;
    test::make_good_run(tool);
    // Track 1, records 2 and 3 (sector records 17 and 18) swapped whole.
    Bytes d88 = tool.get("zolvane.d88");
    const std::size_t second = 688 + 272 * 17;
    std::swap_ranges(d88.data() + second, d88.data() + second + 272, d88.data() + second + 272);
    tool.put("zolvane.d88", d88);
    auto result = test::run_verify(tool.work);
    EXPECT_EQ(result.status, 1);
    const std::string lines = test::lines_starting(result.out, "zolvane.d88: up to date");
    EXPECT_EQ(lines.find("zolvane-patch make"), std::string::npos) << lines;
    // Record 17's header at 688 + 272 * 17 = 5,312, its R at 5,314; its
    // data from 5,328.
    EXPECT_NE(lines.find("byte 5314 (track 1, record 2, sector header, R): 0x03, the inputs make "
                         "0x02"),
              std::string::npos)
        << lines;
    EXPECT_NE(result.out.find("byte 5328 (track 1, record 2 (its header: track 1, record 3), data "
                              "byte 0; payload 0x0100): "),
              std::string::npos)
        << result.out;
    const Json json = test::parse_json(test::run_verify(tool.work, {"--json"}).out);
    const Json& fault = json.at("images").at(2).at("up_to_date").at("faults").at(1);
    EXPECT_EQ(fault.at("record").get<std::int64_t>(), 2);
    EXPECT_EQ(fault.at("header_track").get<std::int64_t>(), 1);
    EXPECT_EQ(fault.at("header_record").get<std::int64_t>(), 3);

    // A payload byte of the sector moved changed: make has records for it.
    d88.at(second + 272 + 16 + 9) ^= 0x01;  // track 1, record 2's data, now at record 3's place
    tool.put("zolvane.d88", d88);
    result = test::run_verify(tool.work);
    EXPECT_NE(
        result.out.find("zolvane.d88: up to date: zolvane-patch make zolvane.d88 >> patch.bin "
                        "turns the payload differences into patch records\n"),
        std::string::npos)
        << result.out;
}

// What an emulator leaves after writing to the disk: the differing sectors
// as ranges.
TEST(Verify, RewrittenSectorsAreListedAsRanges) {
    test::ToolRun tool;
    test::make_good_run(tool);
    const auto data_of = [](std::size_t k) { return 688 + 272 * k + 16; };
    for (std::size_t k = 160; k < 163; ++k) lay(tool, "zolvane.d88", data_of(k), Bytes(256, 0));
    auto result = test::run_verify(tool.work);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(test::lines_starting(result.out, "zolvane.d88: up to date"),
              "zolvane.d88: up to date: failed, differs from its inputs in 768 bytes and 3 "
              "sectors: track 10, records 1-3\n"
              "zolvane.d88: up to date: byte 44224 (track 10, record 1, data byte 0): 0x00, the "
              "inputs make 0xFF\n"
              "zolvane.d88: up to date: byte 44225 (track 10, record 1, data byte 1): 0x00, the "
              "inputs make 0xFF\n"
              "zolvane.d88: up to date: byte 44226 (track 10, record 1, data byte 2): 0x00, the "
              "inputs make 0xFF\n"
              "zolvane.d88: up to date: and 765 more differing bytes\n");
    const Json json = test::parse_json(test::run_verify(tool.work, {"--json"}).out);
    const Json& up_to_date = json.at("images").at(2).at("up_to_date");
    EXPECT_EQ(up_to_date.at("fault_count").get<std::int64_t>(), 768);
    EXPECT_EQ(up_to_date.at("differing_sectors").get<std::int64_t>(), 3);
    ASSERT_EQ(up_to_date.at("sector_ranges").size(), 1u);
    EXPECT_EQ(up_to_date.at("sector_ranges").at(0).at("track").get<std::int64_t>(), 10);
    EXPECT_EQ(up_to_date.at("sector_ranges").at(0).at("first_record").get<std::int64_t>(), 1);
    EXPECT_EQ(up_to_date.at("sector_ranges").at(0).at("last_record").get<std::int64_t>(), 3);
    EXPECT_FALSE(up_to_date.at("header_differs").get<bool>());

    // Two whole tracks one after the other read as one range; a lone record
    // as itself; the header apart from the sectors.
    for (std::size_t k = 192; k < 224; ++k) lay(tool, "zolvane.d88", data_of(k), Bytes(1, 0));
    lay(tool, "zolvane.d88", data_of(639) + 255, {0x00});
    lay(tool, "zolvane.d88", 16, {'A'});
    result = test::run_verify(tool.work);
    EXPECT_EQ(test::lines_starting(result.out, "zolvane.d88: up to date: failed"),
              "zolvane.d88: up to date: failed, differs from its inputs in 802 bytes and 36 "
              "sectors: the header; track 10, records 1-3; tracks 12-13; track 39, record 16\n");

    // Record 3 of track 1 and record 4 of track 2 are two items, no range.
    test::ToolRun apart;
    test::make_good_run(apart);
    Bytes d88 = apart.get("zolvane.d88");
    d88.at(data_of(18)) ^= 0x01;
    d88.at(data_of(35)) ^= 0x01;
    apart.put("zolvane.d88", d88);
    EXPECT_EQ(
        test::lines_starting(test::run_verify(apart.work).out, "zolvane.d88: up to date: failed"),
        "zolvane.d88: up to date: failed, differs from its inputs in 2 bytes and 2 "
        "sectors: track 1, record 3; track 2, record 4\n");
}

TEST(Verify, WithoutTheInputsTheUpToDateCheckIsSkipped) {
    test::ToolRun tool;
    test::make_good_run(tool);
    std::filesystem::remove(tool.work / "loader.bin");
    auto result = test::run_verify(tool.work);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(test::lines_starting(result.out, "zolvane.dsk: up to date"),
              "zolvane.dsk: up to date: skipped, no loader.bin\n");

    std::filesystem::remove(tool.work / "zolvane.bin");
    std::filesystem::remove(tool.work / "patch.bin");
    result = test::run_verify(tool.work);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(test::lines_starting(result.out, "zolvane2.p6: up to date"),
              "zolvane2.p6: up to date: skipped, no zolvane.bin, patch.bin or loader.bin\n");
    const Json json = test::parse_json(test::run_verify(tool.work, {"--json"}).out);
    EXPECT_EQ(json.at("up_to_date").at("result").get<std::string>(), "skipped");
    EXPECT_EQ(json.at("images").at(2).at("up_to_date").at("result").get<std::string>(), "skipped");
    EXPECT_FALSE(json.at("inputs").at(0).at("present").get<bool>());
}

// A bad patch file: the tool's own message after "patch.bin: ", and the
// images are not up to date.
TEST(Verify, BadPatchFileGivesTheToolsMessage) {
    const Bytes bad_patches[] = {
        test::patch_record(7, {1, 2}) + test::patch_record(20'486, {1, 2}),  // beyond the image
        Bytes{0x02, 0x00, 0x07, 0x00, 0x1A},                                 // cut short
    };
    for (const Bytes& patch : bad_patches) {
        test::ToolRun tool;
        test::make_good_run(tool);
        tool.put("patch.bin", patch);
        const test::RunResult tool_run = tool.run();
        ASSERT_EQ(tool_run.status, 1);
        SCOPED_TRACE(tool_run.out);

        const auto result = test::run_verify(tool.work);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(test::lines_starting(result.out, "patch.bin: "), "patch.bin: " + tool_run.out);
        EXPECT_EQ(test::lines_starting(result.out, "zolvane.d88: up to date"),
                  "zolvane.d88: up to date: failed, the inputs make no image, patch.bin holds a "
                  "bad record\n");
        const Json json = test::parse_json(test::run_verify(tool.work, {"--json"}).out);
        EXPECT_EQ(json.at("status").get<std::int64_t>(), 1);
        EXPECT_EQ(json.at("patch_failure").get<std::string>() + "\n", tool_run.out);
        EXPECT_EQ(json.at("up_to_date").at("result").get<std::string>(), "failed");
    }
}

// The tape readers' warnings, each from an image that the tool made from
// inputs patched to meet it: they do not change the status.
TEST(Verify, TapeWarnings) {
    struct Case {
        const char* name;
        Bytes patch;
        const char* warnings;
    };
    // Payload offset p is image offset p + 7 and tape offset p + 16.
    const auto payload = [](std::size_t p, const Bytes& bytes) {
        return test::patch_record(static_cast<unsigned>(p + 7), bytes);
    };
    const Bytes zeros12(12, 0x00);
    const Bytes marks10(10, 0xD3);
    const Case cases[] = {
        {"extended variant: the last four bytes give 100, \"P6\" at 100",
         payload(84, {'P', '6'}) + payload(0x4FFC, {100, 0, 0, 0}),
         "zolvane2.p6: warning: byte 20492 (payload 0x4FFC; screen cell 1020, row 25, column 20, "
         "code): the last four bytes give the length 100 and bytes 100-101 are \"P6\": readers "
         "of the extended tape format take the file for one\n"},
        {"extended variant: \"P6\" just before the length",
         payload(20'474, {'P', '6'}) + payload(0x4FFC, {0x0A, 0x50, 0, 0}),
         "zolvane2.p6: warning: byte 20492 (payload 0x4FFC; screen cell 1020, row 25, column 20, "
         "code): the last four bytes give the length 20490 and bytes 20490-20491 are \"P6\": "
         "readers of the extended tape format take the file for one\n"},
        {"no variant: \"P7\" at 100", payload(84, {'P', '7'}) + payload(0x4FFC, {100, 0, 0, 0}),
         ""},
        {"no variant: a length beyond the file",
         payload(84, {'P', '6'}) + payload(0x4FFC, {100, 0, 1, 0}), ""},
        {"split: 12 zero bytes and ten 0xD3 in the payload",
         payload(0x100, zeros12) + payload(0x10C, marks10),
         "zolvane2.p6: warning: byte 272 (payload 0x0100): 12 zero bytes, then ten bytes 0xD3 "
         "at byte 284: some readers split the tape there\n"},
        {"split: from the name's two zero bytes",
         payload(0, Bytes(10, 0x00)) + payload(10, marks10),
         "zolvane2.p6: warning: byte 14 (tape file name): 12 zero bytes, then ten bytes 0xD3 at "
         "byte 26: some readers split the tape there\n"},
        {"no split: 11 zero bytes", payload(0x101, Bytes(11, 0x00)) + payload(0x10C, marks10), ""},
        {"no split: nine bytes 0xD3",
         payload(0x100, zeros12) + payload(0x10C, Bytes(9, 0xD3)) + payload(0x115, {0xD2}), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ToolRun tool;
        test::make_good_run(tool);
        tool.put("patch.bin", tool.get("patch.bin") + c.patch);
        ASSERT_EQ(tool.run().status, 0);
        const auto result = test::run_verify(tool.work);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(test::lines_starting(result.out, "zolvane2.p6: warning: "), c.warnings);
        const Json json = test::parse_json(test::run_verify(tool.work, {"--json"}).out);
        EXPECT_EQ(json.at("status").get<std::int64_t>(), 0);
        EXPECT_EQ(json.at("images").at(0).at("warning_count").get<std::int64_t>(),
                  c.warnings[0] == '\0' ? 0 : 1);
    }
}

// A tape longer than its image is looked at to its end: the last four
// bytes and the two at the length they give, and runs that lie past the
// image's end, cross it, cross a block that is read, or lie in a hole of a
// sparse file. The tape then fails its structure, and is still warned of.
TEST(Verify, TapeWarningsPastTheImage) {
    struct Case {
        const char* name;
        Bytes tail;                 // after the tool's tape
        std::uintmax_t hole_up_to;  // then a hole up to here, if not 0
        Bytes end;                  // then these
        std::size_t zeros_at_end;   // zero bytes laid over the tape's last ones
        const char* warnings;
    };
    const Bytes zeros12(12, 0x00);
    const Bytes marks10(10, 0xD3);
    const Case cases[] = {
        {"extended variant: the length and \"P6\" past the image",
         Bytes(100, 0x11) + Bytes{'P', '6', 0x11, 0x11, 0x74, 0x50, 0x00, 0x00},
         0,
         {},
         0,
         "zolvane2.p6: warning: byte 20600 (beyond the image): the last four bytes give the "
         "length 20596 and bytes 20596-20597 are \"P6\": readers of the extended tape format "
         "take the file for one\n"},
        {"extended variant: \"P6\" past the image, the length beyond the file",
         Bytes(100, 0x11) + Bytes{'P', '6', 0x11, 0x11, 0x74, 0x51, 0x00, 0x00},
         0,
         {},
         0,
         ""},
        {"split past the image",
         Bytes(40, 0x11) + zeros12 + marks10 + Bytes(3, 0x11),
         0,
         {},
         0,
         "zolvane2.p6: warning: byte 20536 (beyond the image): 12 zero bytes, then ten bytes "
         "0xD3 at byte 20548: some readers split the tape there\n"},
        {"split across the image's end",
         Bytes(6, 0x00) + marks10,
         0,
         {},
         6,
         "zolvane2.p6: warning: byte 20490 (payload 0x4FFA; screen cell 1018, row 25, column 18, "
         "code): 12 zero bytes, then ten bytes 0xD3 at byte 20502: some readers split the tape "
         "there\n"},
        // What lies past the image is read in blocks of 65,536 bytes, the
        // first from byte 20496 on: the next starts at byte 86032.
        {"split: the zero bytes across a block read",
         Bytes(65'529, 0x11) + zeros12 + marks10 + Bytes{0x11},
         0,
         {},
         0,
         "zolvane2.p6: warning: byte 86025 (beyond the image): 12 zero bytes, then ten bytes "
         "0xD3 at byte 86037: some readers split the tape there\n"},
        {"split: the marks across a block read",
         Bytes(65'521, 0x11) + zeros12 + marks10 + Bytes{0x11},
         0,
         {},
         0,
         "zolvane2.p6: warning: byte 86017 (beyond the image): 12 zero bytes, then ten bytes "
         "0xD3 at byte 86029: some readers split the tape there\n"},
        {"no split: nine marks past the image",
         zeros12 + Bytes(9, 0xD3) + Bytes{0xD2},
         0,
         {},
         0,
         ""},
        {"split after a hole",
         {},
         1'048'576,
         marks10,
         0,
         "zolvane2.p6: warning: byte 20496 (beyond the image): 1028080 zero bytes, then ten "
         "bytes 0xD3 at byte 1048576: some readers split the tape there\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ToolRun tool;
        test::make_good_run(tool);
        Bytes tape = tool.get("zolvane2.p6");
        std::fill(tape.end() - static_cast<std::ptrdiff_t>(c.zeros_at_end), tape.end(), 0);
        tool.put("zolvane2.p6", tape + c.tail);
        const std::filesystem::path path = tool.work / "zolvane2.p6";
        if (c.hole_up_to != 0) std::filesystem::resize_file(path, c.hole_up_to);
        if (!c.end.empty()) {
            std::FILE* file = std::fopen(path.string().c_str(), "ab");
            ASSERT_NE(file, nullptr);
            EXPECT_EQ(std::fwrite(c.end.data(), 1, c.end.size(), file), c.end.size());
            EXPECT_EQ(std::fclose(file), 0);
        }
        const auto result = test::run_verify(tool.work);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(test::lines_starting(result.out, "zolvane2.p6: warning: "), c.warnings);
        EXPECT_NE(result.out.find("zolvane2.p6: structure: the file is "), std::string::npos);
    }
}

}  // namespace
}  // namespace zolvane
