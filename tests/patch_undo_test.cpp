// Images made before patch.bin changed: the verifier's advice and
// zolvane-patch make never turn such an image into records that undo the
// patch file's own, unless --undo says that undoing is meant.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "patch_runs.hpp"
#include "support/files.hpp"
#include "support/good_run.hpp"
#include "support/run_tool.hpp"

namespace zolvane {

namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::operator+;

constexpr const char* kImages[] = {"zolvane2.p6", "zolvane.dsk", "zolvane.d88"};

// Sets the modification time of `name` in `tool`'s directory an hour before
// that of `than`: as a user who changes a file later sees them, whatever the
// grain of the file system's clock.
void make_older(const test::ToolRun& tool, const char* name, const char* than) {
    fs::last_write_time(tool.work / name,
                        fs::last_write_time(tool.work / than) - std::chrono::hours(1));
}

// A good run, then a record added to patch.bin without a new build: the
// character of cell 45 (row 1, column 5, payload byte 0x4C2D, in track 5,
// record 13 of the disks) becomes 'X'. The images are older than patch.bin.
void add_record_without_rebuilding(const test::ToolRun& tool) {
    test::make_good_run(tool);
    tool.put("patch.bin", tool.get("patch.bin") + test::patch_record(0x4C07 + 45, {'X'}));
    for (const char* image : kImages) make_older(tool, image, "patch.bin");
    make_older(tool, "zolvane.bin", "zolvane.d88");
}

// What make says of an image of the directory above, refused.
std::string refusal_of(const std::string& image) {
    return "zolvane-patch: " + image +
           " is older than patch.bin: records made from it would undo those of patch.bin at 1 "
           "payload byte, in track 5, record 13; characters of 1 screen cell: cell 45 (row 1, "
           "column 5)\n"
           "zolvane-patch: run zolvane-images first, or give --undo if undoing them is meant; "
           "nothing is written\n";
}

// Following the verifier's advice after a record was added by hand: its
// hint was "zolvane-patch make zolvane.d88 >> patch.bin", whose record
// cancelled the new one, with status 0.
TEST(PatchUndo, AdviceAfterARecordAddedByHandKeepsTheRecord) {
    test::ToolRun tool;
    add_record_without_rebuilding(tool);
    const Bytes patch = tool.get("patch.bin");

    const test::RunResult verified = test::run_verify(tool.work);
    EXPECT_EQ(verified.status, 1);
    EXPECT_EQ(verified.out.find(">> patch.bin"), std::string::npos) << verified.out;
    for (const char* image : kImages) {
        std::string line = image;
        line += ": up to date: ";
        line += image;
        line +=
            " is older than patch.bin: run zolvane-images first; records made from it by "
            "zolvane-patch make would undo what changed in patch.bin since\n";
        EXPECT_NE(verified.out.find(line), std::string::npos) << verified.out;
    }
    // Nothing else to do: no edit of the user's to keep.
    EXPECT_EQ(verified.out.find("anew"), std::string::npos) << verified.out;

    for (const char* image : kImages) {
        SCOPED_TRACE(image);
        const test::RunResult made = test::run_patch(tool.work, {"make", image}, ">>patch.bin");
        EXPECT_EQ(made.status, 2);
        EXPECT_EQ(made.err, refusal_of(image));
        EXPECT_EQ(tool.get("patch.bin"), patch);
        // Nor into a file of -o, nor onto standard output.
        const test::RunResult whole =
            test::run_patch(tool.work, {"make", "-o", "patch.bin", image}, {}, true);
        EXPECT_EQ(whole.status, 2);
        EXPECT_EQ(whole.out, "");
        EXPECT_EQ(whole.err, refusal_of(image));
        EXPECT_EQ(tool.get("patch.bin"), patch);
        const test::RunResult elsewhere =
            test::run_patch(tool.work, {"make", "-o", "new.bin", image}, {}, true);
        EXPECT_EQ(elsewhere.status, 2);
        EXPECT_FALSE(tool.has("new.bin"));
    }
    EXPECT_EQ(test::file_names(tool.work), test::run_file_names());

    // The advice followed: the new record in force.
    ASSERT_EQ(tool.run().status, 0);
    EXPECT_EQ(test::run_verify(tool.work).status, 0);
    const test::RunResult screen = test::run_verify(tool.work, {"--screen"});
    EXPECT_NE(screen.out.find("\nSAMPLX SCREEN"), std::string::npos) << screen.out;
}

// The lines of the verifier's advice about zolvane.d88: its up-to-date
// lines but the result and the differences.
std::string advice_on_d88(const std::string& out) {
    std::string advice;
    for (const std::string& line : test::lines_of(out)) {
        const std::string prefix = "zolvane.d88: up to date: ";
        if (line.rfind(prefix, 0) != 0) continue;
        const std::string rest = line.substr(prefix.size());
        if (rest.rfind("failed", 0) == 0 || rest.rfind("byte ", 0) == 0) continue;
        advice += rest + "\n";
    }
    return advice;
}

constexpr const char* kOlderAdvice =
    "zolvane.d88 is older than patch.bin: run zolvane-images first; records made from it by "
    "zolvane-patch make would undo what changed in patch.bin since\n";
constexpr const char* kKeepACopy =
    "zolvane-images writes zolvane.d88 anew: if it holds an edit of yours, keep a copy and make "
    "the edit again in the new image\n";
constexpr const char* kMakeAdvice =
    "zolvane-patch make zolvane.d88 >> patch.bin turns the payload differences into patch "
    "records\n";
constexpr const char* kUndoneCell45 =
    "zolvane-patch: zolvane.d88 is older than patch.bin: records made from it would undo those of "
    "patch.bin at 1 payload byte, in track 5, record 13; characters of 1 screen cell: cell 45 "
    "(row 1, column 5)\n";

// The rule of both programs on one table: a record added to patch.bin for
// cell 45, and the D88 image older or newer than the inputs, holding the
// cell as it was or as the record writes it, and an edit of cell 41 or
// none. Make refuses only an image older than an input the payload is made
// from that differs where the patch file writes.
TEST(PatchUndo, ImagesOlderOrNewerThanTheirInputs) {
    struct Case {
        const char* what;
        int image_age;  // hours before the test: the larger, the older
        int program_age;
        int patch_age;
        bool cell_45_as_patched;  // the image has cell 45 as the new record writes it
        bool cell_41_edited;
        std::vector<std::string> options;
        std::string advice;
        int status;
        std::string err;  // all of it where refused, else the start of its last line
    };
    const Case cases[] = {
        {"older, and an edit of cell 41 besides",
         2,
         3,
         1,
         false,
         true,
         {},
         std::string(kOlderAdvice) + kKeepACopy,
         2,
         std::string(kUndoneCell45) +
             "zolvane-patch: zolvane.d88 also differs at 1 payload byte that patch.bin does not "
             "write, in track 5, record 13; characters of 1 screen cell: cell 41 (row 1, column "
             "1)\n"
             "zolvane-patch: run zolvane-images first and make the other changes again in the "
             "image it writes, or give --undo if undoing them is meant; nothing is written\n"},
        {"older, and an edit of cell 41 besides, with --undo",
         2,
         3,
         1,
         false,
         true,
         {"--undo"},
         std::string(kOlderAdvice) + kKeepACopy,
         0,
         "zolvane-patch: zolvane.d88: 1 record, 9 bytes, for 2 differing payload bytes"},
        {"older, with the record's byte, and an edit of cell 41",
         2,
         3,
         1,
         true,
         true,
         {},
         std::string(kOlderAdvice) + kKeepACopy,
         0,
         "zolvane-patch: zolvane.d88: 1 record, 5 bytes, for 1 differing payload byte"},
        {"older than zolvane.bin alone",
         2,
         1,
         3,
         false,
         false,
         {},
         "zolvane.d88 is older than zolvane.bin: run zolvane-images first; records made from it "
         "by zolvane-patch make would undo what changed in zolvane.bin since\n",
         2,
         "zolvane-patch: zolvane.d88 is older than zolvane.bin: records made from it would undo "
         "those of patch.bin at 1 payload byte, in track 5, record 13; characters of 1 screen "
         "cell: cell 45 (row 1, column 5)\n"
         "zolvane-patch: run zolvane-images first, or give --undo if undoing them is meant; "
         "nothing is written\n"},
        {"older than both",
         3,
         2,
         1,
         false,
         false,
         {},
         "zolvane.d88 is older than zolvane.bin and patch.bin: run zolvane-images first; records "
         "made from it by zolvane-patch make would undo what changed in zolvane.bin and "
         "patch.bin since\n",
         2,
         "zolvane-patch: zolvane.d88 is older than zolvane.bin and patch.bin: records made from "
         "it would undo those of patch.bin at 1 payload byte, in track 5, record 13; characters "
         "of 1 screen cell: cell 45 (row 1, column 5)\n"
         "zolvane-patch: run zolvane-images first, or give --undo if undoing them is meant; "
         "nothing is written\n"},
        {"older, with --fresh",
         2,
         3,
         1,
         false,
         false,
         {"--fresh", "-o", "fresh.bin"},
         kOlderAdvice,
         0,
         "zolvane-patch: zolvane.d88: "},
        {"newer, only where the patch file writes",
         1,
         3,
         2,
         false,
         false,
         {},
         "zolvane.d88 differs only at bytes that patch.bin writes, as an image made before "
         "patch.bin changed does: run zolvane-images first, unless you edited those bytes; "
         "records made from it by zolvane-patch make would undo patch.bin's there\n",
         0,
         "zolvane-patch: zolvane.d88: 1 record, 5 bytes, for 1 differing payload byte"},
        {"newer, and an edit of cell 41 besides",
         1,
         3,
         2,
         false,
         true,
         {},
         kMakeAdvice,
         0,
         "zolvane-patch: zolvane.d88: 1 record, 9 bytes, for 2 differing payload bytes"},
        {"as old as patch.bin",
         2,
         3,
         2,
         false,
         false,
         {},
         "zolvane.d88 differs only at bytes that patch.bin writes, as an image made before "
         "patch.bin changed does: run zolvane-images first, unless you edited those bytes; "
         "records made from it by zolvane-patch make would undo patch.bin's there\n",
         0,
         "zolvane-patch: zolvane.d88: 1 record, 5 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::ToolRun tool;
        test::make_good_run(tool);
        tool.put("patch.bin", tool.get("patch.bin") + test::patch_record(0x4C07 + 45, {'X'}));
        Bytes d88 = tool.get("zolvane.d88");
        if (c.cell_45_as_patched) d88.at(test::payload_offset_in("zolvane.d88", 0x4C00 + 45)) = 'X';
        if (c.cell_41_edited) d88.at(test::payload_offset_in("zolvane.d88", 0x4C00 + 41)) = 'Q';
        tool.put("zolvane.d88", d88);
        const auto now = fs::last_write_time(tool.work / "patch.bin");
        for (const auto& [name, age] :
             {std::pair{"zolvane.d88", c.image_age}, std::pair{"zolvane.bin", c.program_age},
              std::pair{"patch.bin", c.patch_age}}) {
            fs::last_write_time(tool.work / name, now - std::chrono::hours(age));
        }
        // loader.bin, newest of all, makes no payload.
        fs::last_write_time(tool.work / "loader.bin", now);
        const Bytes patch = tool.get("patch.bin");

        EXPECT_EQ(advice_on_d88(test::run_verify(tool.work).out), c.advice);
        std::vector<std::string> args = {"make"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.emplace_back("zolvane.d88");
        const test::RunResult made = test::run_patch(tool.work, args, {}, true);
        EXPECT_EQ(made.status, c.status) << made.err;
        if (c.status == 2) {
            EXPECT_EQ(made.err, c.err);
            EXPECT_EQ(made.out, "");
        } else {
            EXPECT_EQ(test::lines_of(made.err).back().rfind(c.err, 0), 0U) << made.err;
        }
        EXPECT_EQ(tool.get("patch.bin"), patch);
    }
}

// With --undo the records that undo the new one are made and appended, as
// asked: the screen is again what it was.
TEST(PatchUndo, UndoAppendsTheRecordsThatUndo) {
    test::ToolRun tool;
    add_record_without_rebuilding(tool);
    const Bytes before = tool.get("zolvane.d88");
    const test::RunResult made =
        test::run_patch(tool.work, {"make", "--un", "zolvane.d88"}, ">>patch.bin");
    EXPECT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(made.err,
              "zolvane-patch: zolvane.d88: 1 record, 5 bytes, for 1 differing payload byte in "
              "track 5, record 13; characters of 1 screen cell: cell 45 (row 1, column 5)\n");
    ASSERT_EQ(tool.run().status, 0);
    EXPECT_EQ(tool.get("zolvane.d88"), before);
}

// A view of the screen printed before the record was added, older than
// patch.bin: the cell it would change back is named; an edit of another
// cell besides is named apart.
TEST(PatchUndo, ScreenTextOlderThanThePatchFile) {
    test::ToolRun tool;
    test::make_good_run(tool);
    const test::RunResult shown = test::run_verify(tool.work, {"--screen"});
    ASSERT_EQ(shown.status, 0);
    std::string text = shown.out;
    tool.put("screen.txt", Bytes(text.begin(), text.end()));
    tool.put("patch.bin", tool.get("patch.bin") + test::patch_record(0x4C07 + 45, {'X'}));
    make_older(tool, "screen.txt", "patch.bin");
    make_older(tool, "zolvane.bin", "screen.txt");
    const Bytes patch = tool.get("patch.bin");

    const test::RunResult made = test::run_patch(tool.work, {"make", "screen.txt"}, ">>patch.bin");
    EXPECT_EQ(made.status, 2);
    EXPECT_EQ(made.err,
              "zolvane-patch: screen.txt is older than patch.bin: records made from it would undo "
              "those of patch.bin at 1 payload byte, in track 5, record 13; characters of 1 "
              "screen cell: cell 45 (row 1, column 5)\n"
              "zolvane-patch: run zolvane-images first and print the screen again, or give "
              "--undo if undoing them is meant; nothing is written\n");
    EXPECT_EQ(tool.get("patch.bin"), patch);

    // An edit besides, in an older text: "SAMPLE" to "SIMPLE".
    text.replace(text.find("SAMPLE"), 6, "SIMPLE");
    tool.put("screen.txt", Bytes(text.begin(), text.end()));
    make_older(tool, "screen.txt", "patch.bin");
    const test::RunResult edited =
        test::run_patch(tool.work, {"make", "screen.txt"}, ">>patch.bin");
    EXPECT_EQ(edited.status, 2);
    EXPECT_NE(edited.err.find("zolvane-patch: screen.txt also differs at 1 payload byte that "
                              "patch.bin does not write, in track 5, record 13; characters of 1 "
                              "screen cell: cell 41 (row 1, column 1)\n"
                              "zolvane-patch: run zolvane-images first, print the screen again "
                              "and make the other changes again in it, or give --undo if undoing "
                              "them is meant; nothing is written\n"),
              std::string::npos)
        << edited.err;
    EXPECT_EQ(tool.get("patch.bin"), patch);

    // Newer than patch.bin: an edit of the user's, taken.
    fs::last_write_time(tool.work / "screen.txt",
                        fs::last_write_time(tool.work / "patch.bin") + std::chrono::hours(1));
    const test::RunResult newer = test::run_patch(tool.work, {"make", "screen.txt"}, ">>patch.bin");
    EXPECT_EQ(newer.status, 0) << newer.err;
    EXPECT_NE(tool.get("patch.bin"), patch);
}

}  // namespace

}  // namespace zolvane
