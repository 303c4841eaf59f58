// zolvane-patch make end to end: a change to the payload made in any of the
// three images comes back, through the records it makes, as zolvane-images
// writes it; what no record can carry is warned of by place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "io/file_name.hpp"
#include "patch_runs.hpp"
#include "support/good_run.hpp"

namespace zolvane {

namespace {

using test::Bytes;
using test::operator+;

// Offsets count from the payload's first byte, not from the file's, so one Change serves all three
// images once payload_offset_in has turned each offset into a file offset.
struct Change {
    const char* what;
    std::vector<std::size_t> payload_offsets;
};

// `end` is exclusive and `step` must not be 0, or the loop would never finish. every(7, 20480,
// 997) gives 21 offsets, from 7 to 19947.
std::vector<std::size_t> every(std::size_t first, std::size_t end, std::size_t step) {
    std::vector<std::size_t> offsets;
    for (std::size_t p = first; p < end; p += step) offsets.push_back(p);
    return offsets;
}

// Cell 5's attribute is at payload offset 0x4800 + 5, its character at
// 0x4C00 + 5, in the layout the patch file sees.
const std::vector<Change> kChanges = {
    {"one byte", {0x1234}},
    {"the first and the last payload byte", {0, 20479}},
    {"a screen cell's character and attribute", {0x4800 + 5, 0x4C00 + 5}},
    {"runs with gaps of 3 and 4 equal bytes", {100, 101, 105, 110, 111}},
    {"a whole sector (track 2, record 1)", every(0x1000, 0x1100, 1)},
    {"scattered bytes over many tracks", every(7, 20480, 997)},
};

// `image` with the payload bytes of `change` altered.
Bytes changed(Bytes image, const std::string& name, const Change& change) {
    // XOR with a nonzero value alters a byte whatever it held, but an offset listed twice in a
    // Change would put the byte back as it was.
    for (const std::size_t p : change.payload_offsets) {
        image.at(test::payload_offset_in(name, p)) ^= 0xA5;
    }
    return image;
}

// How the records reach patch.bin: standard output appended by the shell, the file written through
// -o, or the same with --fresh. The rerun has to give the same images for each.
enum class Way { appended, whole_file, fresh };

// Makes the change in image `name` of a good run, records made and laid the
// `way` given, the tool run again: it writes the changed image, and the
// others with the same payload.
void expect_round_trip(const std::string& name, const Change& change, Way way) {
    SCOPED_TRACE(name + ", " + change.what);
    test::ToolRun tool;
    test::make_good_run(tool);
    std::vector<Bytes> expected;
    expected.reserve(kImageKinds);
    for (const char* image : test::kImageNames) {
        expected.push_back(changed(tool.get(image), image, change));
    }
    std::size_t index = 0;
    while (index < kImageKinds && test::kImageNames[index] != name) ++index;
    ASSERT_LT(index, kImageKinds) << name;
    // Under a name of its own: make tells the image by its ending.
    const std::string image_arg = std::string("edited") + kImageFormats[index].ending;
    tool.put(image_arg.c_str(), expected[index]);

    test::RunResult made{};
    switch (way) {
        case Way::appended:
            made = test::run_patch(tool.work, {"make", image_arg}, ">>patch.bin");
            break;
        case Way::whole_file:
            made = test::run_patch(tool.work, {"make", "-o", "patch.bin", image_arg});
            break;
        case Way::fresh:
            made = test::run_patch(tool.work, {"make", "--fresh", "-o", "patch.bin", image_arg});
            break;
    }
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_NE(made.err.find(image_arg + ": "), std::string::npos) << made.err;

    const auto rerun = tool.run();
    ASSERT_EQ(rerun.status, 0) << rerun.out;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(tool.get(test::kImageNames[i]), expected[i]) << test::kImageNames[i];
    }
}

TEST(PatchMake, RoundTripAppended) {
    for (const char* name : test::kImageNames) {
        for (const Change& change : kChanges) expect_round_trip(name, change, Way::appended);
    }
}

TEST(PatchMake, RoundTripIntoTheWholePatchFile) {
    for (const char* name : test::kImageNames) {
        for (const Change& change : kChanges) expect_round_trip(name, change, Way::whole_file);
    }
}

TEST(PatchMake, RoundTripFresh) {
    for (const char* name : test::kImageNames) {
        for (const Change& change : kChanges) expect_round_trip(name, change, Way::fresh);
    }
}

TEST(PatchMake, RecordsAndSummaryWrittenOut) {
    test::ToolRun tool;
    test::make_good_run(tool);
    // The character of cell 5 and bytes 0x10-0x12 of track 2, record 1.
    Bytes d88 = tool.get("zolvane.d88");
    // 688 bytes of disk header, then sectors of 272 bytes: a 16-byte header and 256 of data. The
    // payload starts after the 16 sectors of track 0, so 0x4C05 falls in sector 16 + 76 = 92,
    // which is track 5, record 13, at file offset 25733.
    const std::size_t cell = 688 + (16 + 0x4C05 / 256) * 272 + 16 + 0x4C05 % 256;
    d88.at(cell) = 'A';
    // Sector 32 is track 2, record 1. With track 0 taken off, its data starts at payload offset 16
    // * 256 = 0x1000.
    const std::size_t sector = 688 + 32 * 272 + 16;
    d88.at(sector + 0x10) = 0x01;
    // Byte 0x11 between the two is left alone. One equal byte costs less than the 4 bytes that
    // open another record, so a single record of 3 bytes is expected.
    d88.at(sector + 0x12) = 0x02;
    // The later test that flips bit 0 of this same byte does expect a warning, so the value 0x10
    // matters here.
    d88.at(26) = 0x10;  // write-protected: no difference
    tool.put("edited.d88", d88);
    const Bytes before = tool.get("edited.d88");
    const auto made = test::run_patch(tool.work, {"make", "edited.d88"}, {}, true);
    EXPECT_EQ(made.status, 0);
    // Supplies the unchanged middle byte of the first record. The raw image has no sector headers,
    // so payload offset 0x1011 lies just 4096 bytes further on, behind track 0.
    const Bytes sample = tool.get("zolvane.dsk");
    // Each record is a length and an address, both low byte first, then the data. The address is
    // the payload offset plus 7: 0x1010 becomes 0x1017 and 0x4C05 becomes 0x4C0C. The sizes are 7
    // and 5, the 12 bytes of the summary.
    const Bytes records = Bytes{3, 0, 0x17, 0x10, 0x01, sample.at(4096 + 0x1011), 0x02} +
                          Bytes{1, 0, 0x0C, 0x4C, 'A'};
    EXPECT_EQ(made.out, std::string(records.begin(), records.end()));
    // The summary counts 3 differing bytes although the records carry 4 bytes of data, since the
    // equal byte inside the first record is not a difference.
    EXPECT_EQ(
        made.err,
        "zolvane-patch: edited.d88: 2 records, 12 bytes, for 3 differing payload bytes in track 2, "
        "record 1; track 5, record 13; characters of 1 screen cell: cell 5 (row 0, "
        "column 5)\n");
    EXPECT_EQ(tool.get("edited.d88"), before);

    // The image itself: nothing to make.
    const auto none = test::run_patch(tool.work, {"make", "zolvane.d88"}, {}, true);
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "zolvane-patch: zolvane.d88: no differences in the payload\n");
    // -o leaves FILE untouched when there is nothing to add.
    const Bytes patch = tool.get("patch.bin");
    const auto kept = test::run_patch(tool.work, {"make", "-o", "patch.bin", "zolvane.dsk"});
    EXPECT_EQ(kept.status, 0);
    EXPECT_EQ(tool.get("patch.bin"), patch);
}

// An image and a patch file named in characters outside ASCII (the Windows
// build runs in the UTF-8 code page) and with spaces: read, written and
// renamed as any other.
TEST(PatchMake, NamesOfAnyCharacters) {
    test::ToolRun tool;
    test::make_good_run(tool);
    Bytes d88 = tool.get("zolvane.d88");
    d88.at(test::payload_offset_in("zolvane.d88", 0x2000)) ^= 0x01;
    const std::string image = "\xE7\x94\xBB\xE5\x83\x8F 1.d88";             // "画像 1.d88"
    const std::string output = "\xE3\x83\x91\xE3\x83\x83\xE3\x83\x81.bin";  // "パッチ.bin"
    test::write_file(tool.work / path_of(image), d88);
    const auto made = test::run_patch(tool.work, {"make", "-o", output, image});
    EXPECT_EQ(made.status, 0) << made.err;
    const Bytes written = test::read_file(tool.work / path_of(output));
    const Bytes record{1, 0, 0x07, 0x20, d88.at(test::payload_offset_in("zolvane.d88", 0x2000))};
    EXPECT_EQ(written, tool.get("patch.bin") + record);
    // A value joined to its option is all after the first '=', an '=' in it
    // too.
    const auto joined = test::run_patch(tool.work, {"make", "--output=x=y.bin", image});
    EXPECT_EQ(joined.status, 0) << joined.err;
    EXPECT_EQ(tool.get("x=y.bin"), written);
    EXPECT_FALSE(tool.has("y.bin"));
    EXPECT_FALSE(tool.has("=y.bin"));
}

TEST(PatchMake, DifferencesNoRecordCanCarry) {
    struct Case {
        const char* image;
        std::vector<std::size_t> offsets;  // file offsets changed besides payload byte 0x100
        std::string warnings;
    };
    // In the raw image, offsets 300 and 301 fall in record 2 of track 0 and 600 in record 3, so
    // neighbouring records share one warning. In the D88 image, 688 + 18 * 272 + 8 is inside the
    // 16-byte header of track 1, record 3.
    const Case cases[] = {
        {"zolvane2.p6",
         {3},
         "zolvane-patch: zolvane2.p6: warning: header, header mark: 1 byte differs (from byte 3); "
         "no patch "
         "record can carry it\n"},
        {"zolvane.dsk",
         {300, 301, 600},
         "zolvane-patch: zolvane.dsk: warning: track 0, records 2-3 (the boot track): 3 bytes "
         "differ; the boot "
         "track comes from loader.bin, not from a patch record\n"},
        // Two fields of the header, a write-protect byte of 0x01, the status
        // of track 1, record 3 just behind the changed payload sector (track
        // 1, record 2), and three sectors beyond the raw image.
        {"zolvane.d88",
         {0, 17, 26, 688 + 18 * 272 + 8, 688 + 160 * 272 + 16, 688 + 161 * 272 + 20,
          688 + 162 * 272 + 271},
         "zolvane-patch: zolvane.d88: warning: header, disk name: 1 byte differs (from byte 0); no "
         "patch record "
         "can carry it\n"
         "zolvane-patch: zolvane.d88: warning: header, reserved: 1 byte differs (from byte 17); no "
         "patch record "
         "can carry it\n"
         "zolvane-patch: zolvane.d88: warning: header, write protect: 1 byte differs (from byte "
         "26); no patch "
         "record can carry it\n"
         "zolvane-patch: zolvane.d88: warning: track 1, record 3, sector headers: 1 byte differs; "
         "no patch "
         "record can carry them\n"
         "zolvane-patch: zolvane.d88: warning: track 10, records 1-3 (beyond the raw image, filled "
         "with 0xFF): 3 "
         "bytes differ; no patch record can carry them\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        test::ToolRun tool;
        test::make_good_run(tool);
        Bytes image = tool.get(c.image);
        for (const std::size_t at : c.offsets) image.at(at) ^= 0x01;
        // One change that a record can carry goes in beside those that none can, to show that the
        // warnings do not stop it from being made.
        image.at(test::payload_offset_in(c.image, 0x100)) ^= 0x01;
        // What the rerun should write: the good image with the payload byte changed and all the
        // other edits gone.
        const Bytes payload_only = [&] {
            Bytes wanted = tool.get(c.image);
            wanted.at(test::payload_offset_in(c.image, 0x100)) ^= 0x01;
            return wanted;
        }();
        tool.put("edited", image);
        const auto made =
            test::run_patch(tool.work, {"make", "edited"}, ">>patch.bin");  // known by its size
        // Status 1 means that something differed outside the payload, even though the payload's
        // record was made. Errors that stop the run give 2.
        EXPECT_EQ(made.status, 1);
        std::string warnings = c.warnings;
        // The search resumes at the replaced text, which is safe from looping because "edited"
        // contains none of the image names.
        for (std::size_t at = 0; (at = warnings.find(c.image, at)) != std::string::npos;) {
            warnings.replace(at, std::string(c.image).size(), "edited");
        }
        EXPECT_EQ(test::lines_starting(made.err, "zolvane-patch: edited: warning:"), warnings);
        // The payload's record is made all the same.
        ASSERT_EQ(tool.run().status, 0);
        EXPECT_EQ(tool.get(c.image), payload_only);
    }
}

TEST(PatchMake, TenPlacesNamedAndTheRestCounted) {
    // Only record 1 of each track is changed, so the places are not adjacent and cannot merge into
    // one range. With 12 tracks, 10 to 19 are named and 20 and 21 are counted; with 10, no
    // counting line follows.
    struct Case {
        std::size_t tracks;  // record 1 of tracks 10 on changed
        const char* more;    // the last warning line
    };
    const Case cases[] = {
        {12, "edited.d88: warning: and 2 more places outside the payload differ\n"},
        {11, "edited.d88: warning: and 1 more places outside the payload differ\n"},
        {10,
         "zolvane-patch: edited.d88: warning: track 19, record 1 (beyond the raw image, filled "
         "with 0xFF): 1 byte "
         "differs; no patch record can carry them\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tracks);
        test::ToolRun tool;
        test::make_good_run(tool);
        Bytes d88 = tool.get("zolvane.d88");
        for (std::size_t track = 10; track < 10 + c.tracks; ++track) {
            // The first data byte of the track's record 1. These sectors are filled with 0xFF, so
            // 0 is a difference.
            d88.at(688 + track * 16 * 272 + 16) = 0;
        }
        tool.put("edited.d88", d88);
        const auto made = test::run_patch(tool.work, {"make", "edited.d88"}, {}, true);
        EXPECT_EQ(made.status, 1);
        const std::string warnings =
            test::lines_starting(made.err, "zolvane-patch: edited.d88: warning:");
        EXPECT_NE(warnings.find("track 19, record 1 (beyond"), std::string::npos);
        EXPECT_EQ(warnings.find("track 20, record 1"), std::string::npos);
        // One line for each of the ten named places, plus the counting line when there are more.
        EXPECT_EQ(std::ranges::count(warnings, '\n'), c.tracks == 10 ? 10 : 11);
        EXPECT_TRUE(warnings.ends_with(c.more)) << warnings;
        EXPECT_NE(made.err.find("zolvane-patch: edited.d88: no differences in the payload\n"),
                  std::string::npos);
        EXPECT_EQ(made.out, "");
    }
}

TEST(PatchMake, NothingMadeFromWhatCannotBeRead) {
    test::ToolRun tool;
    test::make_good_run(tool);
    tool.put("short.d88", Bytes(1000, 0));
    tool.put("odd", Bytes(1000, 0));
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {{"make", "--fast", "zolvane.d88"},
         "zolvane-patch: unrecognized option '--fast'\nTry 'zolvane-patch --help'.\n"},
        {{"make"}, "zolvane-patch: missing operand\nTry 'zolvane-patch --help'.\n"},
        {{"make", "missing.d88"},
         "zolvane-patch: cannot open missing.d88 for reading: No such file or directory\n"},
        {{"make", "short.d88"},
         "zolvane-patch: short.d88 is 1000 bytes, shorter than the 174768 of a D88 image\n"},
        {{"make", "odd"},
         "zolvane-patch: cannot tell which image odd is (1000 bytes): name it " +
             test::listed(&ImageFormat::ending, " or ") + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        const auto made = test::run_patch(tool.work, c.args, ">>patch.bin");
        EXPECT_EQ(made.status, 2);
        EXPECT_EQ(made.err, c.err);
    }
    // A bad record in patch.bin: the tool's own message, and nothing written.
    const Bytes patch = tool.get("patch.bin");
    Bytes d88 = tool.get("zolvane.d88");
    d88.at(test::payload_offset_in("zolvane.d88", 7)) ^= 1;
    tool.put("edited.d88", d88);
    struct BadRecord {
        Bytes record;
        const char* err;
    };
    const BadRecord bad_records[] = {
        {{2, 0, 0x06, 0x50, 1, 2},
         "zolvane-patch: patch record at byte 28 of patch.bin does not fit the image\n"},
        {{5, 0, 0x07, 0x10, 1, 2},
         "zolvane-patch: patch record at byte 28 of patch.bin is cut short\n"},
    };
    for (const BadRecord& c : bad_records) {
        SCOPED_TRACE(c.err);
        const Bytes bad = patch + c.record;
        tool.put("patch.bin", bad);
        const auto made = test::run_patch(tool.work, {"make", "edited.d88"}, ">>patch.bin");
        EXPECT_EQ(made.status, 2);
        EXPECT_EQ(made.err, c.err);
        EXPECT_EQ(tool.get("patch.bin"), bad);
    }
    // An input missing.
    std::filesystem::remove(tool.work / "loader.bin");
    const auto no_loader = test::run_patch(tool.work, {"make", "-o", "new.bin", "edited.d88"});
    EXPECT_EQ(no_loader.status, 2);
    EXPECT_EQ(no_loader.err,
              "zolvane-patch: cannot open loader.bin for reading: No such file or directory\n");
    EXPECT_FALSE(tool.has("new.bin"));
}

}  // namespace

}  // namespace zolvane
