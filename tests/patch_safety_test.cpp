// zolvane-patch never loses what is there: standard output that is a
// terminal, an input, or patch.bin opened other than to append is refused
// with nothing written; -o FILE is replaced whole or not at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include "patch_runs.hpp"
#include "support/good_run.hpp"
#include "support/json.hpp"

namespace zolvane {

namespace {

using test::Bytes;
using test::operator+;
namespace fs = std::filesystem;

// A good run, and the samples' D88 image with one payload byte changed in
// "edited.d88".
struct EditedRun {
    test::ToolRun tool;
    Bytes patch;
    EditedRun() {
        test::make_good_run(tool);
        Bytes d88 = tool.get("zolvane.d88");
        d88.at(688 + 32 * 272 + 16) ^= 0x01;  // track 2, record 1, data byte 0
        tool.put("edited.d88", d88);
        patch = tool.get("patch.bin");
    }
};

constexpr const char* kEmptiedOrOpened =
    "standard output is patch.bin, which the shell emptied or opened before zolvane-patch "
    "started; nothing is written into it: append with >> patch.bin, or use -o patch.bin\n";

TEST(PatchSafety, StandardOutputOntoAnInputIsRefused) {
    struct Case {
        const char* redirection;
        const char* file;
        std::string err;
    };
    const Case cases[] = {
        {">>zolvane.bin", "zolvane.bin",
         "standard output is the same file as zolvane.bin; nothing is written to it\n"},
        {">>loader.bin", "loader.bin",
         "standard output is the same file as loader.bin; nothing is written to it\n"},
        {">>edited.d88", "edited.d88",
         "standard output is the same file as edited.d88; nothing is written to it\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.redirection);
        const EditedRun run;
        const Bytes before = run.tool.get(c.file);
        const auto made = test::run_patch(run.tool.work, {"make", "edited.d88"}, c.redirection);
        EXPECT_EQ(made.status, 2);
        EXPECT_EQ(made.err, c.err);
        EXPECT_EQ(run.tool.get(c.file), before);
    }
}

TEST(PatchSafety, PatchFileEmptiedByTheShellIsRefused) {
    const EditedRun run;
    const auto made = test::run_patch(run.tool.work, {"make", "edited.d88"}, ">patch.bin");
    EXPECT_EQ(made.status, 2);
    EXPECT_EQ(made.err, kEmptiedOrOpened);
    EXPECT_EQ(run.tool.get("patch.bin"), Bytes{});  // as the shell left it: nothing written
}

TEST(PatchSafety, OutputFileThatIsAnInputIsLeftAsItIs) {
    const EditedRun run;
    fs::create_hard_link(run.tool.work / "zolvane.bin", run.tool.work / "linked.bin");
    struct Case {
        const char* output;
        const char* input;
        std::string err;
    };
    const Case cases[] = {
        {"edited.d88", "edited.d88",
         "edited.d88 is the same file as edited.d88; it is left as it is\n"},
        {"linked.bin", "zolvane.bin",
         "linked.bin is the same file as zolvane.bin; it is left as it is\n"},
        {"loader.bin", "loader.bin",
         "loader.bin is the same file as loader.bin; it is left as it is\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        const Bytes before = run.tool.get(c.input);
        const auto made = test::run_patch(run.tool.work, {"make", "-o", c.output, "edited.d88"});
        EXPECT_EQ(made.status, 2);
        EXPECT_EQ(made.err, c.err);
        EXPECT_EQ(run.tool.get(c.input), before);
        EXPECT_EQ(made.out, "");
    }
    EXPECT_EQ(run.tool.get("patch.bin"), run.patch);
}

TEST(PatchSafety, OutputFileThatCannotBeWritten) {
    const EditedRun run;
    const auto made =
        test::run_patch(run.tool.work, {"make", "-o", "missing/patch.bin", "edited.d88"});
    EXPECT_EQ(made.status, 2);
    EXPECT_EQ(made.err, "cannot write missing/patch.bin\n");
    EXPECT_EQ(run.tool.get("patch.bin"), run.patch);
}

#if !defined(_WIN32)

// A command line that runs zolvane-patch with `args` (which hold no single
// quote), in `work`, behind `environment` (assignments for its run alone).
std::string patch_command(const fs::path& work, const std::string& args,
                          const std::string& environment = {}) {
    return "cd '" + work.string() + "' && " + environment +
           test::program_command(ZOLVANE_PATCH_EXE) + ' ' + args;
}

TEST(PatchSafety, PatchFileOpenedToReadAndWriteIsRefused) {
    const EditedRun run;
    const auto made = test::run_patch(run.tool.work, {"make", "edited.d88"}, "1<>patch.bin");
    EXPECT_EQ(made.status, 2);
    EXPECT_EQ(made.err, kEmptiedOrOpened);
    EXPECT_EQ(run.tool.get("patch.bin"), run.patch);

    const Bytes program = run.tool.get("zolvane.bin");
    const auto onto_program =
        test::run_patch(run.tool.work, {"make", "edited.d88"}, "1<>zolvane.bin");
    EXPECT_EQ(onto_program.status, 2);
    EXPECT_EQ(onto_program.err,
              "standard output is the same file as zolvane.bin; nothing is written to it\n");
    EXPECT_EQ(run.tool.get("zolvane.bin"), program);
}

// A FIFO is not waited on and a device never read, as neither may end: each
// is refused as the verifier refuses it, and so is an input of make; nor is
// such a file replaced by -o.
TEST(PatchSafety, NamesThatLeadToNoRegularFileAreNotRead) {
    const EditedRun run;
    const fs::path work = run.tool.work;
    ASSERT_EQ(::mkfifo((work / "pipe").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", work / "zeros");
    for (const char* name : {"pipe", "zeros"}) {
        SCOPED_TRACE(name);
        const auto shown = test::run_patch(work, {"show", name});
        EXPECT_EQ(shown.status, 2);
        EXPECT_EQ(shown.err, std::string(name) + " is not a regular file\n");
        EXPECT_EQ(shown.out, "");
    }
    const auto onto_pipe = test::run_patch(work, {"make", "-o", "pipe", "edited.d88"});
    EXPECT_EQ(onto_pipe.status, 2);
    EXPECT_EQ(onto_pipe.err, "pipe is not a regular file; it is left as it is\n");
    EXPECT_TRUE(fs::is_fifo(work / "pipe"));

    fs::rename(work / "zolvane.bin", work / "program");
    fs::rename(work / "pipe", work / "zolvane.bin");
    const auto made = test::run_patch(work, {"make", "edited.d88"});
    EXPECT_EQ(made.status, 2);
    EXPECT_EQ(made.err, "cannot open zolvane.bin for reading\n");
    EXPECT_EQ(made.out, "");
}

// A name that is no UTF-8 still gives JSON: its bytes escaped or replaced.
TEST(PatchSafety, JsonOfANameThatIsNoUtf8) {
    test::ToolRun tool;
    tool.put_samples();
    tool.put("bad\xFF\x1F.bin", tool.get("patch.bin"));
    const auto shown = test::run_patch(tool.work, {"show", "--json", "bad\xFF\x1F.bin"});
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(test::parse_json(shown.out)["file"].as_string(), "bad\xEF\xBF\xBD\x1F.bin");
}

// The patch file is never left holding part of a record, nor records that
// the tool would read wrong or that would leave the present ones in force.
TEST(PatchSafety, PatchFileNeverLeftReadWrong) {
    const EditedRun run;
    const fs::path work = run.tool.work;
    const std::uint8_t edited = run.tool.get("edited.d88").at(688 + 32 * 272 + 16);
    const Bytes record{1, 0, 0x07, 0x10, edited};  // payload 0x1000, address 0x1007

    // A write that fails half way is cut back: a patch file of 1,022 bytes
    // under a file-size limit of 1,024 (two blocks of the shell's 512, or
    // more where its blocks are larger) takes part of the records made.
    const Bytes long_patch = run.patch + test::patch_record(7, Bytes(990, 0));
    run.tool.put("patch.bin", long_patch);
    EXPECT_EQ(test::run_command(patch_command(work, "make edited.d88 >> patch.bin 2>/dev/null",
                                              "ulimit -f 2 && ")),
              2);
    EXPECT_EQ(run.tool.get("patch.bin"), long_patch);
    run.tool.put("patch.bin", run.patch);
    // Closed at the start, standard output would throw the records away.
    EXPECT_EQ(test::run_command(patch_command(work, "make edited.d88 >&- 2>/dev/null")), 2);
    // --fresh records after the present ones would leave those in force.
    const auto fresh = test::run_patch(work, {"make", "--fresh", "edited.d88"}, ">>patch.bin");
    EXPECT_EQ(fresh.status, 2);
    EXPECT_EQ(run.tool.get("patch.bin"), run.patch);

    // A patch file that ends inside a record's first field: appended
    // records would be read from the wrong bytes; -o leaves that end out.
    const Bytes stub = run.patch + Bytes{0, 0};
    run.tool.put("patch.bin", stub);
    const auto appended = test::run_patch(work, {"make", "edited.d88"}, ">>patch.bin");
    EXPECT_EQ(appended.status, 2);
    EXPECT_EQ(appended.err,
              "patch.bin ends inside a record's first field at byte 28, so records appended to "
              "it would be read from the wrong bytes; nothing is written into it: use -o "
              "patch.bin, which leaves that end out\n");
    EXPECT_EQ(run.tool.get("patch.bin"), stub);
    const auto whole = test::run_patch(work, {"make", "-o", "patch.bin", "edited.d88"});
    EXPECT_EQ(whole.status, 0);
    EXPECT_EQ(run.tool.get("patch.bin"), run.patch + record);
}

// -o replaces the file a link leads to, with its permissions, and never
// writes through a link planted where its new file goes.
TEST(PatchSafety, OutputFileThroughLinks) {
    const EditedRun run;
    const fs::path work = run.tool.work;
    const std::uint8_t edited = run.tool.get("edited.d88").at(688 + 32 * 272 + 16);
    const Bytes record{1, 0, 0x07, 0x10, edited};
    fs::create_directory(work / "kept");
    run.tool.put("kept/real.bin", run.patch);
    fs::permissions(work / "kept/real.bin",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink("kept/real.bin", work / "link.bin");
    EXPECT_EQ(test::run_patch(work, {"make", "-o", "link.bin", "edited.d88"}).status, 0);
    EXPECT_TRUE(fs::is_symlink(work / "link.bin"));
    EXPECT_EQ(run.tool.get("kept/real.bin"), run.patch + record);
    EXPECT_EQ(fs::status(work / "kept/real.bin").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    run.tool.put("precious", {1, 2, 3});
    fs::create_symlink("precious", work / ".out.bin.zolvane-patch.new");
    EXPECT_EQ(test::run_patch(work, {"make", "-o", "out.bin", "edited.d88"}).status, 0);
    EXPECT_EQ(run.tool.get("precious"), (Bytes{1, 2, 3}));
    EXPECT_EQ(run.tool.get("out.bin"), run.patch + record);
}

// With --fresh, -o FILE is the whole patch: empty when the image is what
// the inputs make with no patch at all.
TEST(PatchSafety, FreshOutputFileWithNoDifferences) {
    test::ToolRun tool;
    test::make_good_run(tool);
    const Bytes patch = tool.get("patch.bin");
    tool.put("patch.bin", {});
    ASSERT_EQ(tool.run().status, 0);
    tool.put("plain.dsk", tool.get("zolvane.dsk"));
    tool.put("patch.bin", patch);
    const auto made = test::run_patch(tool.work, {"make", "--fresh", "-o", "new.bin", "plain.dsk"});
    EXPECT_EQ(made.status, 0);
    EXPECT_EQ(tool.get("new.bin"), Bytes{});
}

TEST(PatchSafety, TerminalIsRefused) {
    const EditedRun run;
    const fs::path typescript = run.tool.scratch.path / "typescript";
    // script gives the program a pseudo-terminal for its standard streams,
    // and ends with its status.
    const int status =
        test::run_command("script -qec \"" + patch_command(run.tool.work, "make edited.d88") +
                          "\" '" + typescript.string() + "' >/dev/null");
    EXPECT_EQ(status, 2);
    const Bytes shown = test::read_file(typescript);
    EXPECT_NE(std::string(shown.begin(), shown.end())
                  .find("will not write binary records to a terminal; redirect it or use -o FILE"),
              std::string::npos);
    EXPECT_EQ(run.tool.get("patch.bin"), run.patch);
}

TEST(PatchSafety, FullDeviceIsAFailure) {
    const EditedRun run;
    const std::vector<std::string> commands[] = {
        {"make", "edited.d88"}, {"show"}, {"show", "--json"}};
    for (const std::vector<std::string>& args : commands) {
        SCOPED_TRACE(args.back());
        const auto result = test::run_patch(run.tool.work, args, ">/dev/full");
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, "cannot write standard output\n");
    }
}

#if defined(ZOLVANE_KILL_AT_RENAME_LIB)
TEST(PatchSafety, RunKilledBeforeItsRenameLeavesTheFileAsItWas) {
    const EditedRun run;
    const int status = test::run_command(patch_command(
        run.tool.work, "make -o patch.bin edited.d88 2>/dev/null",
        "ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD='" ZOLVANE_KILL_AT_RENAME_LIB "' "));
    EXPECT_EQ(status, 128 + 9);  // killed
    EXPECT_EQ(run.tool.get("patch.bin"), run.patch);
    // The next run finishes the work.
    const auto made = test::run_patch(run.tool.work, {"make", "-o", "patch.bin", "edited.d88"});
    EXPECT_EQ(made.status, 0);
    const std::uint8_t edited = run.tool.get("edited.d88").at(688 + 32 * 272 + 16);
    const Bytes record{1, 0, 0x07, 0x10, edited};  // payload 0x1000, address 0x1007
    EXPECT_EQ(run.tool.get("patch.bin"), run.patch + record);
}
#endif

#endif

}  // namespace

}  // namespace zolvane
