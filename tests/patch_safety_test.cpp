// zolvane-patch never loses what is there: standard output that is a
// terminal, an input, or patch.bin opened other than to append is refused
// with nothing written; -o FILE is replaced whole or not at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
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
    Bytes record;  // the one that make writes for the change
    EditedRun() {
        test::make_good_run(tool);
        Bytes d88 = tool.get("zolvane.d88");
        d88.at(688 + 32 * 272 + 16) ^= 0x01;  // track 2, record 1, data byte 0
        tool.put("edited.d88", d88);
        patch = tool.get("patch.bin");
        record = {1, 0, 0x07, 0x10, d88.at(688 + 32 * 272 + 16)};  // payload 0x1000
    }
};

constexpr const char* kEmptiedOrOpened =
    "zolvane-patch: standard output is patch.bin, which the shell emptied or opened before "
    "zolvane-patch "
    "started; nothing is written into it: append with >> patch.bin, or use -o patch.bin\n";

TEST(PatchSafety, StandardOutputOntoAnInputIsRefused) {
    struct Case {
        const char* redirection;
        const char* file;
        std::string err;
    };
    const Case cases[] = {
        {">>zolvane.bin", "zolvane.bin",
         "zolvane-patch: standard output is the same file as zolvane.bin; nothing is written to "
         "it\n"},
        {">>loader.bin", "loader.bin",
         "zolvane-patch: standard output is the same file as loader.bin; nothing is written to "
         "it\n"},
        {">>edited.d88", "edited.d88",
         "zolvane-patch: standard output is the same file as edited.d88; nothing is written to "
         "it\n"},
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

#if defined(_WIN32)
// Windows tells no file's mode: an empty patch.bin at its end is taken as
// opened to append, as an empty patch file is a valid one. What the shell
// emptied holds the new records alone: from the inputs without the
// samples' records, those that make edited.d88 whole.
TEST(PatchSafety, EmptyPatchFileAtItsEndIsTaken) {
    const EditedRun run;
    const auto made = test::run_patch(run.tool.work, {"make", "edited.d88"}, ">patch.bin");
    EXPECT_EQ(made.status, 0) << made.err;
    const std::uint8_t edited = run.tool.get("edited.d88").at(688 + 32 * 272 + 16);
    const Bytes records = {3, 0, 0x07, 0x00, 0xC3, 0x00, 0x80, 1,   0,   0x07, 0x10, edited,
                           7, 0, 0xA1, 0x4F, 'P',  'A',  'T',  'C', 'H', 'E',  'D'};
    EXPECT_EQ(run.tool.get("patch.bin"), records);
}
#else
// What the shell's > took cannot be given back: the refusal says so, and
// how to get it back.
TEST(PatchSafety, PatchFileEmptiedByTheShellIsRefused) {
    const EditedRun run;
    const auto made = test::run_patch(run.tool.work, {"make", "edited.d88"}, ">patch.bin");
    EXPECT_EQ(made.status, 2);
    EXPECT_EQ(made.err,
              "zolvane-patch: patch.bin was emptied by the shell's `>` before zolvane-patch "
              "started; restore it from your copy or version control, and use `>>` or `-o "
              "patch.bin`\n");
    EXPECT_EQ(run.tool.get("patch.bin"), Bytes{});  // as the shell left it: nothing written
}
#endif

// Standard output or error that is one of the files a run reads or writes
// (the inputs, IMAGE, FILE of -o, show's FILE) is refused before anything
// is written to either, status 2, and said on the other stream: on neither
// where both are such files. Only the records appended to patch.bin by >>
// stay (the tests of make above).
TEST(PatchSafety, StandardStreamsOntoTheRunsFiles) {
    struct Case {
        std::vector<std::string> args;
        test::Streams streams;
        const char* out;  // where the streams leave it to the capture
        const char* err;
    };
    const std::vector<std::string> make = {"make", "edited.d88"};
    const Case cases[] = {
        {make, {">>patch.bin", "2>&1"}, "", ""},
        {make, {">>patch.bin", "2>>loader.bin"}, "", ""},
        {make,
         {"", "2>>edited.d88"},
         "zolvane-patch: standard error is the same file as edited.d88; nothing is written to it\n",
         ""},
        {make,
         {"", "2>>zolvane.bin"},
         "zolvane-patch: standard error is the same file as zolvane.bin; nothing is written to "
         "it\n",
         ""},
        {make,
         {"", "2>>patch.bin"},
         "zolvane-patch: standard error is the same file as patch.bin; nothing is written to it\n",
         ""},
        {{"make", "--fresh", "edited.d88"},
         {"", "2>>loader.bin"},
         "zolvane-patch: standard error is the same file as loader.bin; nothing is written to it\n",
         ""},
        {{"make", "-o", "patch.bin", "edited.d88"},
         {">>patch.bin", ""},
         "",
         "zolvane-patch: standard output is the same file as patch.bin; nothing is written to "
         "it\n"},
        {{"make", "-o", "new.bin", "edited.d88"},
         {">>edited.d88", ""},
         "",
         "zolvane-patch: standard output is the same file as edited.d88; nothing is written to "
         "it\n"},
        {{"make", "-o", "new.bin", "edited.d88"},
         {"", "2>>new.bin"},
         "zolvane-patch: standard error is the same file as new.bin; nothing is written to it\n",
         ""},
        // Before a word of another failure: here zolvane.bin is missing.
        {{"make", "gone.d88"},
         {"", "2>>loader.bin"},
         "zolvane-patch: standard error is the same file as loader.bin; nothing is written to it\n",
         ""},
        {{"show"},
         {">>patch.bin", ""},
         "",
         "zolvane-patch: standard output is the same file as patch.bin; nothing is written to "
         "it\n"},
        {{"show"},
         {"", "2>>patch.bin"},
         "zolvane-patch: standard error is the same file as patch.bin; nothing is written to it\n",
         ""},
        {{"show", "edited.d88"}, {">>edited.d88", "2>&1"}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back() + " " + c.streams.out + " " + c.streams.err);
        const EditedRun run;
        if (c.args.back() == "gone.d88") fs::remove(run.tool.work / "zolvane.bin");
        std::map<std::string, Bytes> before;
        for (const std::string& name : test::file_names(run.tool.work)) {
            before[name] = run.tool.get(name.c_str());
        }
        const auto result = test::run_patch_with(run.tool.work, c.args, c.streams);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, c.err);
        for (const std::string& name : test::file_names(run.tool.work)) {
            // A file the shell made for a stream is left as it made it.
            const auto kept = before.find(name);
            EXPECT_EQ(run.tool.get(name.c_str()), kept == before.end() ? Bytes{} : kept->second)
                << name;
        }
    }
}

#if !defined(_WIN32)
// show's FILE that it may write but not read: a stream onto it is refused
// all the same, the file known by its name, with nothing written to it, in
// words or in JSON.
TEST(PatchSafety, StreamOntoShowsFileThatCannotBeRead) {
    bool usable = true;
    const std::string prefix = test::without_root_rights(usable);
    if (!usable) GTEST_SKIP() << "root cannot give up its rights to every file here";
    struct Case {
        std::vector<std::string> args;
        test::Streams streams;
        const char* out;
        const char* err;
    };
    const char* const out_refused =
        "zolvane-patch: standard output is the same file as edits.bin; nothing is written to it\n";
    const char* const err_refused =
        "zolvane-patch: standard error is the same file as edits.bin; nothing is written to it\n";
    const Case cases[] = {
        {{"show", "--json", "edits.bin"}, {">>edits.bin", ""}, "", out_refused},
        {{"show", "edits.bin"}, {">>edits.bin", ""}, "", out_refused},
        {{"show", "--json", "edits.bin"}, {"", "2>>edits.bin"}, err_refused, ""},
    };
    test::ToolRun tool;
    const Bytes patch = test::sample_input("patch.bin");
    tool.put("edits.bin", patch);
    fs::permissions(tool.work / "edits.bin", fs::perms::owner_write);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1] + " " + c.streams.out + c.streams.err);
        const auto shown = test::run_patch_with(tool.work, c.args, c.streams, prefix);
        EXPECT_EQ(shown.status, 2);
        EXPECT_EQ(shown.out, c.out);
        EXPECT_EQ(shown.err, c.err);
    }
    fs::permissions(tool.work / "edits.bin", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(tool.get("edits.bin"), patch);
}
#endif

// A stream onto a file that two of the run's names lead to is named by the
// first of them: IMAGE before FILE of -o.
TEST(PatchSafety, StreamOntoAFileOfTwoNamesOfTheRun) {
    const EditedRun run;
    const Bytes image = run.tool.get("edited.d88");
    const auto result = test::run_patch_with(
        run.tool.work, {"make", "-o", "./edited.d88", "edited.d88"}, {"", "2>>edited.d88"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(
        result.out,
        "zolvane-patch: standard error is the same file as edited.d88; nothing is written to it\n");
    EXPECT_EQ(run.tool.get("edited.d88"), image);
}

TEST(PatchSafety, OutputFileThatIsAnInputIsLeftAsItIs) {
    const EditedRun run;
    fs::create_hard_link(run.tool.work / "zolvane.bin", run.tool.work / "linked.bin");
    fs::create_hard_link(run.tool.work / "edited.d88", run.tool.work / "image.d88");
    struct Case {
        const char* output;
        const char* input;
        std::string err;
    };
    const Case cases[] = {
        {"edited.d88", "edited.d88",
         "zolvane-patch: edited.d88 is an input of this run; it is left as it is\n"},
        {"linked.bin", "zolvane.bin",
         "zolvane-patch: linked.bin is the same file as zolvane.bin; it is left as it is\n"},
        {"loader.bin", "loader.bin",
         "zolvane-patch: loader.bin is an input of this run; it is left as it is\n"},
        {"./loader.bin", "loader.bin",
         "zolvane-patch: ./loader.bin is the same file as loader.bin; it is left as it is\n"},
        {"image.d88", "edited.d88",
         "zolvane-patch: image.d88 is the same file as edited.d88; it is left as it is\n"},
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
    EXPECT_EQ(made.err, "zolvane-patch: cannot write missing/patch.bin\n");
    EXPECT_EQ(run.tool.get("patch.bin"), run.patch);
}

#if defined(_WIN32)
// Started by a POSIX shell under Wine, a redirection reaches zolvane-patch
// as a file the system will not name: it may be one of the run's files.
TEST(PatchSafety, StandardStreamsOnFilesThatCannotBeToldFromAPosixShell) {
    struct Case {
        std::vector<std::string> args;
        test::Streams streams;
        const char* said;  // on the stream the case leaves alone
    };
    const Case cases[] = {
        {{"make", "edited.d88"},
         {">>patch.bin", ""},
         "zolvane-patch: cannot tell which file standard output is; use -o FILE\n"},
        {{"make", "-o", "patch.bin", "edited.d88"},
         {"", "2>>log.txt"},
         "zolvane-patch: cannot tell which file standard error is; nothing is written to it\n"},
        {{"show"},
         {">>list.txt", ""},
         "zolvane-patch: cannot tell which file standard output is; nothing is written to it\n"},
        {{"show"}, {">>patch.bin", "2>>patch.bin"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back() + " " + c.streams.out + " " + c.streams.err);
        const EditedRun run;
        const auto result =
            test::run_from_posix_shell(ZOLVANE_PATCH_EXE, run.tool.work, c.args, c.streams);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out + result.err, c.said);
        EXPECT_EQ(run.tool.get("patch.bin"), run.patch);
    }
}
#endif

// The new file of -o has a name of its own, whatever the FILE's name, and
// takes no file's place: an image that has the name a new file of another
// scheme would take stays, nothing is left beside FILE, and FILE with no
// differences still gets patch.bin's records.
TEST(PatchSafety, OutputFileWrittenUnderANameOfItsOwn) {
    const EditedRun run;
    const fs::path work = run.tool.work;
    const std::uint8_t edited = run.tool.get("edited.d88").at(688 + 32 * 272 + 16);
    const Bytes record{1, 0, 0x07, 0x10, edited};
    fs::rename(work / "edited.d88", work / ".patch.bin.zolvane-patch.new");
    const Bytes image = run.tool.get(".patch.bin.zolvane-patch.new");
    const std::string longest = std::string(251, 'p') + ".bin";  // 255 bytes, as a name may be
    struct Case {
        std::string output;
        const char* image;
        Bytes written;
    };
    const Case cases[] = {
        {"copy.bin", "zolvane.d88", run.patch},  // no differences
        {"patch.bin", ".patch.bin.zolvane-patch.new", run.patch + record},
        {longest, ".patch.bin.zolvane-patch.new", run.patch + record},  // none now
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        const auto made = test::run_patch(work, {"make", "-o", c.output, c.image});
        EXPECT_EQ(made.status, 0) << made.err;
        EXPECT_EQ(test::read_file(work / c.output), c.written);
    }
    EXPECT_EQ(run.tool.get(".patch.bin.zolvane-patch.new"), image);
    EXPECT_EQ(test::file_names(work),
              test::run_file_names({".patch.bin.zolvane-patch.new", "copy.bin", longest}));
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
              "zolvane-patch: standard output is the same file as zolvane.bin; nothing is written "
              "to it\n");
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
        EXPECT_EQ(shown.err, "zolvane-patch: " + std::string(name) + " is not a regular file\n");
        EXPECT_EQ(shown.out, "");
    }
    const auto onto_pipe = test::run_patch(work, {"make", "-o", "pipe", "edited.d88"});
    EXPECT_EQ(onto_pipe.status, 2);
    EXPECT_EQ(onto_pipe.err, "zolvane-patch: pipe is not a regular file; it is left as it is\n");
    EXPECT_TRUE(fs::is_fifo(work / "pipe"));
    // A socket cannot even be opened, and is no new file for all that.
    // Bound by a child in the directory: the whole path may be too long for
    // a socket's address.
    const pid_t binder = fork();
    if (binder == 0) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, "socket");
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        _exit(chdir(work.c_str()) == 0 && fd != -1 &&
                      bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
                  ? 0
                  : 1);
    }
    int bound = -1;
    ASSERT_EQ(waitpid(binder, &bound, 0), binder);
    ASSERT_TRUE(fs::is_socket(work / "socket"));
    const auto onto_socket = test::run_patch(work, {"make", "-o", "socket", "edited.d88"});
    EXPECT_EQ(onto_socket.status, 2);
    EXPECT_EQ(onto_socket.err,
              "zolvane-patch: socket is not a regular file; it is left as it is\n");
    EXPECT_TRUE(fs::is_socket(work / "socket"));

    fs::rename(work / "zolvane.bin", work / "program");
    fs::rename(work / "pipe", work / "zolvane.bin");
    const auto made = test::run_patch(work, {"make", "edited.d88"});
    EXPECT_EQ(made.status, 2);
    EXPECT_EQ(made.err, "zolvane-patch: zolvane.bin is not a regular file\n");
    EXPECT_EQ(made.out, "");
}

// The three programs on one directory whose zolvane.bin leads to a device
// that never ends: the tool reads what it needs of it, as it reads any
// input; the verifier and make read files by their size, and each says in
// its own words that this is no regular file.
TEST(PatchSafety, AProgramImageThatIsADeviceIsTakenByTheToolAlone) {
    const EditedRun run;
    const fs::path work = run.tool.work;
    fs::remove(work / "zolvane.bin");
    fs::create_symlink("/dev/zero", work / "zolvane.bin");

    const auto built = test::run_tool(work);
    EXPECT_EQ(built.status, 0);
    EXPECT_EQ(built.out, test::kAllOutputs);

    const auto checked = test::run_verify(work);
    EXPECT_EQ(checked.status, 2);
    EXPECT_EQ(checked.err, "zolvane-verify: zolvane.bin: not a regular file\n");

    const auto made = test::run_patch(work, {"make", "edited.d88"});
    EXPECT_EQ(made.status, 2);
    EXPECT_EQ(made.err, "zolvane-patch: zolvane.bin is not a regular file\n");
    EXPECT_EQ(made.out, "");
}

// A name that is no UTF-8 still gives JSON: its bytes escaped or replaced.
TEST(PatchSafety, JsonOfANameThatIsNoUtf8) {
    test::ToolRun tool;
    tool.put_samples();
    tool.put("bad\xFF\x1F.bin", tool.get("patch.bin"));
    const auto shown = test::run_patch(tool.work, {"show", "--json", "bad\xFF\x1F.bin"});
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(test::parse_json(shown.out).at("file").get<std::string>(), "bad\xEF\xBF\xBD\x1F.bin");
}

// The JSON's error names the file as its "file" does, a line end as JSON
// writes one rather than as the words show it.
TEST(PatchSafety, JsonErrorOfANameOfTwoLines) {
    test::ToolRun tool;
    tool.put_samples();
    const std::string file = "two\nlines.bin";
    tool.put(file.c_str(), tool.get("patch.bin") + Bytes{5, 0, 7});
    const auto shown = test::run_patch(tool.work, {"show", "--json", file});
    EXPECT_EQ(shown.status, 1);
    const nlohmann::json json = test::parse_json(shown.out);
    EXPECT_EQ(json.at("file").get<std::string>(), "two\nlines.bin");
    EXPECT_EQ(json.at("error").get<std::string>(),
              "patch record at byte 28 of two\nlines.bin is cut short");
}

// Names in the words, on standard error and on show's lines, are shown as
// the verifier shows them: one line of UTF-8, control characters escaped,
// U+FFFD for each byte that is not UTF-8. (A line end or a byte beyond the
// code page cannot stand in a Windows command line.)
TEST(PatchSafety, NamesInTheWordsAreOneLineOfUtf8) {
    const EditedRun run;
    const std::string image = "new\nline\xFF.d88";
    run.tool.put(image.c_str(), run.tool.get("edited.d88"));
    const auto made = test::run_patch(run.tool.work, {"make", "-o", "out.bin", image});
    EXPECT_EQ(made.status, 0);
    EXPECT_EQ(made.err,
              "zolvane-patch: new\\nline\xEF\xBF\xBD.d88: 1 record, 5 bytes, for 1 differing "
              "payload byte in "
              "track 2, record 1\n");
    const auto missing = test::run_patch(run.tool.work, {"make", "gone\t\x01.d88"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(
        missing.err,
        "zolvane-patch: cannot open gone\\t\\u0001.d88 for reading: No such file or directory\n");

    const std::string file = "two\nlines\xC3.bin";
    run.tool.put(file.c_str(), run.patch + Bytes{5, 0, 7});
    const auto shown = test::run_patch(run.tool.work, {"show", file});
    EXPECT_EQ(shown.status, 1);
    EXPECT_EQ(test::lines_starting(shown.out, "two\\nlines\xEF\xBF\xBD.bin: record 1 "),
              "two\\nlines\xEF\xBF\xBD.bin: record 1 at byte 0: length 3, address 0x0007-0x0009: "
              "payload 0x0000-0x0002\n");
    EXPECT_EQ(shown.out.find('\xC3'), std::string::npos);
    EXPECT_EQ(
        shown.err,
        "zolvane-patch: patch record at byte 28 of two\\nlines\xEF\xBF\xBD.bin is cut short\n");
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
    // So is one to an empty patch.bin, back to nothing: 2,048 payload
    // bytes changed make records of more than the 1,024 bytes allowed.
    Bytes many = run.tool.get("zolvane.d88");
    for (std::size_t p = 0x1000; p < 0x1800; ++p) {
        many.at(test::payload_offset_in("zolvane.d88", p)) ^= 0xFF;
    }
    run.tool.put("many.d88", many);
    run.tool.put("patch.bin", {});
    EXPECT_EQ(test::run_command(
                  patch_command(work, "make many.d88 >> patch.bin 2>/dev/null", "ulimit -f 2 && ")),
              2);
    EXPECT_EQ(run.tool.get("patch.bin"), Bytes{});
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
              "zolvane-patch: patch.bin ends inside a record's first field at byte 28, so records "
              "appended to "
              "it would be read from the wrong bytes; nothing is written into it: use -o "
              "patch.bin, which leaves that end out\n");
    EXPECT_EQ(run.tool.get("patch.bin"), stub);
    // The warning goes where that end is kept, in records to another file.
    const auto elsewhere = test::run_patch(work, {"make", "edited.d88"}, {}, true);
    EXPECT_EQ(elsewhere.status, 0);
    EXPECT_EQ(elsewhere.err,
              "zolvane-patch: patch.bin: warning: it ends inside a record's first field at byte "
              "28, so records "
              "appended to it would be read from the wrong bytes; -o patch.bin leaves that end "
              "out\n"
              "zolvane-patch: edited.d88: 1 record, 5 bytes, for 1 differing payload byte in track "
              "2, record 1\n");
    const auto whole = test::run_patch(work, {"make", "-o", "patch.bin", "edited.d88"});
    EXPECT_EQ(whole.status, 0);
    EXPECT_EQ(whole.err,
              "zolvane-patch: edited.d88: 1 record, 5 bytes, for 1 differing payload byte in track "
              "2, record 1\n");
    EXPECT_EQ(run.tool.get("patch.bin"), run.patch + record);
}

// -o gives a new file the umask's permissions and a replaced file its own,
// and a write that fails leaves no file behind and FILE as it was: a
// patch.bin of 1,022 bytes under a file-size limit of 1,024.
TEST(PatchSafety, OutputFileModesAndAFailedWrite) {
    const EditedRun run;
    const fs::path work = run.tool.work;
    struct Case {
        const char* environment;
        const char* output;
        int mode_before;  // -1: no such file
        int status;
        int mode;
    };
    const Case cases[] = {
        {"umask 002 && ", "new.bin", -1, 0, 0664},
        {"umask 022 && ", "patch.bin", 0666, 0, 0666},
        {"umask 077 && ", "patch.bin", 0640, 0, 0640},
        {"ulimit -f 2 && ", "patch.bin", 0644, 2, 0644},
    };
    const Bytes long_patch = run.patch + test::patch_record(7, Bytes(990, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.environment) + c.output);
        const bool fails = c.status != 0;
        run.tool.put("patch.bin", fails ? long_patch : run.patch);
        fs::remove(work / "new.bin");
        if (c.mode_before != -1) {
            fs::permissions(work / c.output, static_cast<fs::perms>(c.mode_before));
        }
        const std::vector<std::string> names = test::file_names(work);
        const int status = test::run_command(patch_command(
            work, std::string("make -o ") + c.output + " edited.d88 2>/dev/null", c.environment));
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(static_cast<int>(fs::status(work / c.output).permissions() & fs::perms::all),
                  c.mode);
        if (fails) {
            EXPECT_EQ(test::file_names(work), names);
            EXPECT_EQ(run.tool.get("patch.bin"), long_patch);
        }
    }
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

    // A link to a file not there yet: the file is made, the link stays.
    fs::create_symlink("kept/new.bin", work / "dangling.bin");
    EXPECT_EQ(test::run_patch(work, {"make", "-o", "dangling.bin", "edited.d88"}).status, 0);
    EXPECT_TRUE(fs::is_symlink(work / "dangling.bin"));
    EXPECT_EQ(run.tool.get("kept/new.bin"), run.patch + record);

    // Links that lead round to each other lead to no file: nothing is made,
    // and the links stay.
    fs::create_symlink("loop-b.bin", work / "loop-a.bin");
    fs::create_symlink("loop-a.bin", work / "loop-b.bin");
    const test::RunResult loop = test::run_patch(work, {"make", "-o", "loop-a.bin", "edited.d88"});
    EXPECT_EQ(loop.status, 2);
    EXPECT_EQ(loop.err, "zolvane-patch: cannot write loop-a.bin\n");
    EXPECT_TRUE(fs::is_symlink(work / "loop-a.bin"));
    EXPECT_TRUE(fs::is_symlink(work / "loop-b.bin"));

    run.tool.put("precious", {1, 2, 3});
    fs::create_symlink("precious", work / ".out.bin.zolvane-patch.new");
    EXPECT_EQ(test::run_patch(work, {"make", "-o", "out.bin", "edited.d88"}).status, 0);
    EXPECT_EQ(run.tool.get("precious"), (Bytes{1, 2, 3}));
    EXPECT_EQ(run.tool.get("out.bin"), run.patch + record);
}

// A relative link leads from its own directory, not from the current one;
// a chain of links is followed to its end, also to a file not there yet.
TEST(PatchSafety, OutputFileThroughLinksElsewhereAndChains) {
    const EditedRun run;
    const fs::path work = run.tool.work;
    const std::uint8_t edited = run.tool.get("edited.d88").at(688 + 32 * 272 + 16);
    fs::create_directory(work / "kept");
    run.tool.put("kept/real.bin", run.patch);
    fs::create_symlink("real.bin", work / "kept/link.bin");
    EXPECT_EQ(test::run_patch(work, {"make", "-o", "kept/link.bin", "edited.d88"}).status, 0);
    EXPECT_TRUE(fs::is_symlink(work / "kept/link.bin"));
    EXPECT_EQ(run.tool.get("kept/real.bin"), run.patch + (Bytes{1, 0, 0x07, 0x10, edited}));
    EXPECT_FALSE(fs::exists(work / "real.bin"));

    fs::create_symlink("second.bin", work / "first.bin");
    fs::create_symlink("kept/new.bin", work / "second.bin");
    EXPECT_EQ(test::run_patch(work, {"make", "-o", "first.bin", "edited.d88"}).status, 0);
    EXPECT_TRUE(fs::is_symlink(work / "first.bin"));
    EXPECT_TRUE(fs::is_symlink(work / "second.bin"));
    EXPECT_EQ(run.tool.get("kept/new.bin"), run.patch + (Bytes{1, 0, 0x07, 0x10, edited}));
}

// A write that fails while the present records are copied, long before the
// new file is complete, leaves no new file behind.
TEST(PatchSafety, OutputFileFailingWhileThePresentRecordsAreCopied) {
    const EditedRun run;
    const fs::path work = run.tool.work;
    Bytes long_patch = run.patch;
    for (int i = 0; i < 32; ++i) long_patch = long_patch + test::patch_record(7, Bytes(4000, 0));
    run.tool.put("patch.bin", long_patch);
    const std::vector<std::string> names = test::file_names(work);
    const int status = test::run_command(
        patch_command(work, "make -o patch.bin edited.d88 2>/dev/null", "ulimit -f 2 && "));
    EXPECT_EQ(status, 2);
    EXPECT_EQ(test::file_names(work), names);
    EXPECT_EQ(run.tool.get("patch.bin"), long_patch);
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
    // patch.bin itself is emptied too, not left with records the image no
    // longer needs.
    const auto onto_patch =
        test::run_patch(tool.work, {"make", "--fresh", "-o", "patch.bin", "plain.dsk"});
    EXPECT_EQ(onto_patch.status, 0) << onto_patch.err;
    EXPECT_EQ(tool.get("patch.bin"), Bytes{});
    // --fresh reads no patch.bin: it need not be there at all.
    fs::remove(tool.work / "patch.bin");
    const auto without =
        test::run_patch(tool.work, {"make", "--fresh", "-o", "none.bin", "plain.dsk"});
    EXPECT_EQ(without.status, 0) << without.err;
    EXPECT_EQ(tool.get("none.bin"), Bytes{});
    const auto to_output = test::run_patch(tool.work, {"make", "--fresh", "plain.dsk"}, {}, true);
    EXPECT_EQ(to_output.status, 0) << to_output.err;
    EXPECT_EQ(to_output.out, "");
    EXPECT_FALSE(tool.has("patch.bin"));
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
        EXPECT_EQ(result.err, "zolvane-patch: cannot write standard output\n");
    }
}

#if defined(ZOLVANE_FAULT_FS_EXE)
// A new file whose close fails, as a network file system reports the errors
// of its write-back there, is never renamed over FILE: the run stops with
// FILE as it was (the file system's "file", empty).
TEST(PatchSafety, OutputFileWhoseCloseFails) {
    if (!test::fs_servers_speak_the_kernels_order()) {
        GTEST_SKIP() << "the file system's server would speak to the host's kernel in this "
                        "build's byte order, under its emulator";
    }
    if (geteuid() != 0 || std::system("unshare -m true >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "needs root and unshare -m (util-linux) for a mount namespace";
    }
    // The new file of -o, and records appended to standard output: a close
    // that fails is a write that failed, and what was appended is cut back.
    const std::pair<const char*, const char*> cases[] = {
        {"make -o out.bin edited.d88", "zolvane-patch: cannot write out.bin\n"},
        {"make edited.d88 >>out.bin", "zolvane-patch: cannot write standard output\n"},
    };
    for (const auto& [args, err] : cases) {
        SCOPED_TRACE(args);
        const EditedRun run;
        const fs::path scratch = run.tool.scratch.path;
        fs::create_directory(scratch / "fuse");
        fs::create_symlink("../fuse/file", run.tool.work / "out.bin");
        const std::string inside = test::program_command(ZOLVANE_PATCH_EXE) + " " + args +
                                   " 2>../err.txt; echo $? >../status.txt;"
                                   " stat -c %s ../fuse/file >../size.txt";
        const int status =
            test::run_command("cd '" + run.tool.work.string() + "' && unshare -m " +
                              test::fs_server_command(ZOLVANE_FAULT_FS_EXE) + " ../fuse " +
                              test::kCloseFailingFiles + " -- sh -c '" + inside + "'");
        if (status == 77) GTEST_SKIP() << "cannot mount a FUSE file system";
        const auto text = [&](const char* name) {
            const Bytes bytes = test::read_file(scratch / name);
            return std::string(bytes.begin(), bytes.end());
        };
        EXPECT_EQ(text("status.txt"), "2\n");
        EXPECT_EQ(text("err.txt"), err);
        EXPECT_EQ(text("size.txt"), "0\n");
    }
}
#endif

#if defined(ZOLVANE_FAULT_FS_EXE)
// patch.bin on a file system that will not lock it (ENOLCK), or whose fsync
// fails: the run says so, status 2, and patch.bin stays as it was, with no
// file left beside it.
TEST(PatchSafety, PatchFileOnAFileSystemThatFails) {
    if (!test::fs_servers_speak_the_kernels_order()) {
        GTEST_SKIP() << "the file system's server would speak to the host's kernel in this "
                        "build's byte order, under its emulator";
    }
    if (geteuid() != 0 || std::system("unshare -m true >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "needs root and unshare -m (util-linux) for a mount namespace";
    }
    struct Case {
        const char* args;
        const char* files;  // of the file system, after patch.bin's own source
        const char* err;
    };
    const Case cases[] = {
        {"make edited.d88 >>patch.bin", ":nolock",
         "zolvane-patch: cannot lock patch.bin against other runs of zolvane-patch\n"},
        {"make -o patch.bin edited.d88", ":nolock",
         "zolvane-patch: cannot lock patch.bin against other runs of zolvane-patch\n"},
        {"make -o patch.bin edited.d88", ":none '*:-:fsync'",
         "zolvane-patch: cannot write patch.bin\n"},
        {"make edited.d88 >>patch.bin", ":none '*:-:fsync'",
         "zolvane-patch: cannot write patch.bin\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.args) + " " + c.files);
        const EditedRun run;
        const fs::path scratch = run.tool.scratch.path;
        fs::create_directory(scratch / "fuse");
        run.tool.put("../patch.src", run.patch);
        fs::remove(run.tool.work / "patch.bin");
        fs::create_symlink("../fuse/patch.bin", run.tool.work / "patch.bin");
        const std::string inside = test::program_command(ZOLVANE_PATCH_EXE) + " " + c.args +
                                   " 2>../err.txt; echo $? >../status.txt;"
                                   " cmp -s ../fuse/patch.bin ../patch.src; echo $? >../same.txt;"
                                   " ls -A ../fuse >../names.txt";
        const int status =
            test::run_command("cd '" + run.tool.work.string() + "' && unshare -m " +
                              test::fs_server_command(ZOLVANE_FAULT_FS_EXE) +
                              " ../fuse patch.bin:" + (scratch / "patch.src").string() + c.files +
                              " -- sh -c '" + inside + "'");
        if (status == 77) GTEST_SKIP() << "cannot mount a FUSE file system";
        const auto text = [&](const char* name) {
            const Bytes bytes = test::read_file(scratch / name);
            return std::string(bytes.begin(), bytes.end());
        };
        EXPECT_EQ(text("status.txt"), "2\n");
        EXPECT_EQ(text("err.txt"), c.err);
        EXPECT_EQ(text("same.txt"), "0\n");
        EXPECT_EQ(text("names.txt"), "patch.bin\n");
    }
}
#endif

#if defined(ZOLVANE_KILL_AFTER_WRITE_LIB)
// Records appended go out in one write, so that a run killed after it
// leaves them whole: 8,192 payload bytes changed make a record of 8,196
// bytes, more than a stream's buffer holds. Appended to patch.bin, they
// are not written to standard output at all: the whole file is, as -o
// patch.bin writes it.
TEST(PatchSafety, RunKilledAfterItsFirstWriteLeavesWholeRecords) {
    const EditedRun run;
    Bytes many = run.tool.get("zolvane.d88");
    Bytes data;
    for (std::size_t p = 0x1000; p < 0x3000; ++p) {
        std::uint8_t& byte = many.at(test::payload_offset_in("zolvane.d88", p));
        byte ^= 0xFF;
        data.push_back(byte);
    }
    run.tool.put("many.d88", many);
    const std::string killed =
        "ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD='" ZOLVANE_KILL_AFTER_WRITE_LIB "' ";
    run.tool.put("records.bin", {});
    EXPECT_EQ(test::run_command(
                  patch_command(run.tool.work, "make many.d88 >>records.bin 2>/dev/null", killed)),
              128 + 9);  // killed
    EXPECT_EQ(run.tool.get("records.bin"), test::patch_record(0x1007, data));
    EXPECT_EQ(test::run_command(
                  patch_command(run.tool.work, "make many.d88 >>patch.bin 2>/dev/null", killed)),
              0);
    EXPECT_EQ(run.tool.get("patch.bin"), run.patch + test::patch_record(0x1007, data));
}
#endif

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

#if defined(ZOLVANE_SIGNAL_AFTER_CALL_LIB)
// `args` run with a signal sent right after the call `call` (see
// signal_after_call.cpp).
int run_signalled(const fs::path& work, const std::string& args, const char* call, int signal,
                  const std::string& environment = {}) {
    return test::run_command(
        patch_command(work, args + " 2>/dev/null",
                      environment + "ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD='" +
                          ZOLVANE_SIGNAL_AFTER_CALL_LIB + "' ZOLVANE_SIGNAL_AFTER=" + call +
                          " ZOLVANE_SIGNAL=" + std::to_string(signal) + " "));
}

// The new file of -o, and of >> patch.bin, which writes the whole file as
// -o does, has no name while it is written, and a hidden one only for the
// rename. A run killed, interrupted or ended meanwhile leaves the patch
// file as it was and nothing beside it; a signal after the rename is too
// late to end the run, which ends as it would have, with status 0.
TEST(PatchSafety, SignalsWhileTheNewFileIsWritten) {
    struct Case {
        const char* args;
        const char* call;
        int signal;
        int status;
        bool replaced;
    };
    const Case cases[] = {
        {"make -o patch.bin edited.d88", "fsync", SIGKILL, 128 + SIGKILL, false},
        {"make edited.d88 >>patch.bin", "fsync", SIGKILL, 128 + SIGKILL, false},
        {"make -o patch.bin edited.d88", "fsync", SIGHUP, 128 + SIGHUP, false},
        {"make -o patch.bin edited.d88", "linkat", SIGINT, 128 + SIGINT, false},
        {"make edited.d88 >>patch.bin", "linkat", SIGTERM, 128 + SIGTERM, false},
        {"make -o patch.bin edited.d88", "rename", SIGINT, 0, true},
        {"make -o patch.bin edited.d88", "rename", SIGTERM, 0, true},
        {"make edited.d88 >>patch.bin", "rename", SIGHUP, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.args) + " " + c.call + " " + std::to_string(c.signal));
        const EditedRun run;
        const fs::path work = run.tool.work;
        const std::vector<std::string> names = test::file_names(work);
        EXPECT_EQ(run_signalled(work, c.args, c.call, c.signal), c.status);
        EXPECT_EQ(run.tool.get("patch.bin"), c.replaced ? run.patch + run.record : run.patch);
        EXPECT_EQ(test::file_names(work), names);
    }
}

// Killed between the new file's naming and its rename, a run leaves it
// under a hidden name that holds its process's number; a later run
// removes it once it has stood a minute unchanged, and nothing else: not
// one of a process that is there, nor one of another kind.
TEST(PatchSafety, NewFileOfAKilledRunIsRemovedLater) {
    const EditedRun run;
    const fs::path work = run.tool.work;
    const std::vector<std::string> names = test::file_names(work);
    EXPECT_EQ(run_signalled(work, "make -o patch.bin edited.d88", "linkat", SIGKILL), 128 + 9);
    EXPECT_EQ(run.tool.get("patch.bin"), run.patch);
    std::vector<std::string> left = test::file_names(work);
    std::erase_if(left, [&](const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    });
    ASSERT_EQ(left.size(), 1U);
    const std::string stale = left.front();
    EXPECT_EQ(stale.rfind(".zolvane-patch.", 0), 0U) << stale;

    // A process that is gone: a child that has ended and been waited for.
    const pid_t child = fork();
    if (child == 0) _exit(0);
    int ended = 0;
    ASSERT_EQ(waitpid(child, &ended, 0), child);
    const auto hex = [](long number) {
        std::array<char, 24> text{};
        std::snprintf(text.data(), text.size(), "%lx", number);
        return std::string(text.data());
    };
    const std::string gone = hex(child);
    const std::string here = hex(getpid());
    const std::string old_and_gone = ".zolvane-patch." + gone + ".1";
    const std::string of_an_earlier_version = ".zolvane-patch." + gone + ".5a3c.0";
    const std::vector<std::string> kept = {
        ".zolvane-patch." + gone + ".2",      // changed a moment ago
        ".zolvane-patch." + here + ".0",      // of a process that is there
        ".zolvane-patch." + gone,             // of no such name
        ".zolvane-patch." + gone + ".1.2.3",  // nor this
        ".zolvane-patch." + gone + ".1x",     // nor this
        ".zolvane-patch.1.0",                 // of process 1
        "zolvane-patch." + gone + ".0",       // not hidden
    };
    const auto a_while_ago = fs::file_time_type::clock::now() - std::chrono::minutes(2);
    for (const std::string& name : kept) {
        run.tool.put(name.c_str(), {1, 2, 3});
        if (name != kept.front()) fs::last_write_time(work / name, a_while_ago);
    }
    // A link of that kind, to an old file: the link is no new file of a run.
    fs::create_symlink(kept.at(1), work / (".zolvane-patch." + gone + ".3"));
    fs::last_write_time(work / stale, a_while_ago);
    for (const std::string& name : {old_and_gone, of_an_earlier_version}) {
        run.tool.put(name.c_str(), {1, 2, 3});
        fs::last_write_time(work / name, a_while_ago);
    }
    // The killed run's file, left for a minute: its process is gone too.
    const auto made = test::run_patch(work, {"make", "-o", "new.bin", "edited.d88"});
    EXPECT_EQ(made.status, 0) << made.err;
    std::vector<std::string> expected = names;
    expected.insert(expected.end(), kept.begin(), kept.end());
    expected.push_back(".zolvane-patch." + gone + ".3");
    expected.push_back("new.bin");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(test::file_names(work), expected);
    for (const std::string& name : kept) EXPECT_EQ(run.tool.get(name.c_str()), (Bytes{1, 2, 3}));
    EXPECT_TRUE(fs::is_symlink(work / (".zolvane-patch." + gone + ".3")));
}

// A failing append that a termination signal interrupts is still cut back
// before the signal ends the run: records.bin of 1,022 bytes under a
// file-size limit of 1,024 takes part of the records and then no more.
TEST(PatchSafety, SignalDuringAFailingAppendLeavesItCutBack) {
    const EditedRun run;
    const fs::path work = run.tool.work;
    Bytes many = run.tool.get("zolvane.d88");
    for (std::size_t p = 0x1000; p < 0x1800; ++p) {
        many.at(test::payload_offset_in("zolvane.d88", p)) ^= 0xFF;
    }
    run.tool.put("many.d88", many);
    const Bytes records = test::patch_record(7, Bytes(1018, 0));
    run.tool.put("records.bin", records);
    EXPECT_EQ(
        run_signalled(work, "make many.d88 >>records.bin", "write", SIGTERM, "ulimit -f 2 && "),
        128 + SIGTERM);
    EXPECT_EQ(run.tool.get("records.bin"), records);
}
#endif

// A leftover file at the name the new file would take first (a run's own
// process number and attempt 0: the shell's $$, which the run's exec
// keeps) sends it to the next name; the leftover stays as it was.
TEST(PatchSafety, LeftoverAtTheNewFilesFirstNameIsPassedOver) {
    const EditedRun run;
    const fs::path work = run.tool.work;
    const std::vector<std::string> names = test::file_names(work);
    const int status = test::run_command(
        "cd '" + work.string() +
        "' && sh -c 'printf left >.zolvane-patch.$(printf %x $$).0 && "
        "printf %x $$ >../pid.txt && exec " +
        test::program_command(ZOLVANE_PATCH_EXE) + " make -o patch.bin edited.d88 2>/dev/null'");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(run.tool.get("patch.bin"), run.patch + run.record);
    const Bytes pid = test::read_file(run.tool.scratch.path / "pid.txt");
    const std::string leftover = ".zolvane-patch." + std::string(pid.begin(), pid.end()) + ".0";
    EXPECT_EQ(run.tool.get(leftover.c_str()), (Bytes{'l', 'e', 'f', 't'}));
    std::vector<std::string> expected = names;
    expected.push_back(leftover);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(test::file_names(work), expected);
}

// -o patch.bin with no differences leaves patch.bin untouched: the same
// file, its bytes, its links and its time. >> patch.bin adds nothing
// either.
TEST(PatchSafety, NoDifferencesLeavePatchBinUntouched) {
    for (const char* args : {"make -o patch.bin zolvane.d88", "make zolvane.d88 >>patch.bin"}) {
        SCOPED_TRACE(args);
        const EditedRun run;
        const fs::path work = run.tool.work;
        const auto a_while_ago = fs::file_time_type::clock::now() - std::chrono::minutes(5);
        fs::last_write_time(work / "patch.bin", a_while_ago);
        struct stat before {};
        ASSERT_EQ(stat((work / "patch.bin").c_str(), &before), 0);
        EXPECT_EQ(test::run_command(patch_command(work, std::string(args) + " 2>/dev/null")), 0);
        struct stat after {};
        ASSERT_EQ(stat((work / "patch.bin").c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_nlink, before.st_nlink);
        EXPECT_EQ(fs::last_write_time(work / "patch.bin"), a_while_ago);
        EXPECT_EQ(run.tool.get("patch.bin"), run.patch);
    }
}

// >> patch.bin writes the whole file as -o patch.bin does: a new file in
// patch.bin's place, with its permissions, and nothing on standard output.
TEST(PatchSafety, AppendToPatchBinWritesTheWholeFileAnew) {
    const EditedRun run;
    const fs::path work = run.tool.work;
    fs::permissions(work / "patch.bin", static_cast<fs::perms>(0640));
    struct stat before {};
    ASSERT_EQ(stat((work / "patch.bin").c_str(), &before), 0);
    const auto made = test::run_patch(work, {"make", "edited.d88"}, ">>patch.bin");
    EXPECT_EQ(made.status, 0) << made.err;
    struct stat after {};
    ASSERT_EQ(stat((work / "patch.bin").c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode & 07777, 0640U);
    EXPECT_EQ(run.tool.get("patch.bin"), run.patch + run.record);
}

// A patch.bin of two names is not written through one of them by -o, which
// would part them: refused, both as they were. >> appends to it in place,
// so that both names have the records.
TEST(PatchSafety, PatchFileOfTwoNames) {
    const EditedRun run;
    const fs::path work = run.tool.work;
    fs::create_hard_link(work / "patch.bin", work / "second.bin");
    run.tool.put("copy.bin", run.patch);
    fs::create_hard_link(work / "copy.bin", work / "copy-too.bin");
    for (const char* output : {"patch.bin", "copy.bin"}) {
        SCOPED_TRACE(output);
        const auto made = test::run_patch(work, {"make", "-o", output, "edited.d88"});
        EXPECT_EQ(made.status, 2);
        EXPECT_EQ(made.err, "zolvane-patch: " + std::string(output) +
                                " is one file of 2 names (hard links), which a new file renamed "
                                "over it would part; it is left as it is: write to a file of one "
                                "name, and copy it over\n");
    }
    EXPECT_EQ(run.tool.get("patch.bin"), run.patch);
    EXPECT_EQ(run.tool.get("copy.bin"), run.patch);
    const auto appended = test::run_patch(work, {"make", "edited.d88"}, ">>patch.bin");
    EXPECT_EQ(appended.status, 0) << appended.err;
    EXPECT_EQ(run.tool.get("second.bin"), run.patch + run.record);
    EXPECT_EQ(fs::hard_link_count(work / "patch.bin"), 2U);
}

// -o DIR/new.bin with DIR on another file system than the current
// directory: the new file is made beside FILE, so the rename is one step.
TEST(PatchSafety, OutputFileOnAnotherFileSystem) {
    const EditedRun run;
    const fs::path work = run.tool.work;
    struct stat here {};
    struct stat there {};
    if (stat(work.c_str(), &here) != 0 || stat("/dev/shm", &there) != 0 ||
        here.st_dev == there.st_dev || access("/dev/shm", W_OK) != 0) {
        GTEST_SKIP() << "/dev/shm is no other file system that this user can write";
    }
    const fs::path elsewhere = fs::path("/dev/shm") / ("zolvane-" + std::to_string(getpid()));
    fs::create_directory(elsewhere);
    const auto made =
        test::run_patch(work, {"make", "-o", (elsewhere / "new.bin").string(), "edited.d88"});
    EXPECT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(test::read_file(elsewhere / "new.bin"), run.patch + run.record);
    EXPECT_EQ(test::file_names(elsewhere), std::vector<std::string>{"new.bin"});
    fs::remove_all(elsewhere);
}

// show with standard output closed at the start would list the records
// into nothing: status 2, as the manual says of an output that cannot be
// written.
TEST(PatchSafety, ShowWithStandardOutputClosed) {
    const EditedRun run;
    const fs::path err = run.tool.scratch.path / "err.txt";
    for (const char* args : {"show", "show --json"}) {
        SCOPED_TRACE(args);
        EXPECT_EQ(test::run_command(patch_command(
                      run.tool.work, std::string(args) + " >&- 2>'" + err.string() + "'")),
                  2);
        const Bytes said = test::read_file(err);
        EXPECT_EQ(std::string(said.begin(), said.end()),
                  "zolvane-patch: cannot write standard output\n");
    }
}

#endif

}  // namespace

}  // namespace zolvane
