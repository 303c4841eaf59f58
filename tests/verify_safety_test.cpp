// zolvane-verify on a broken machine: standard output that takes nothing,
// standard output closed, a FIFO in an image's place. These cases need a
// POSIX shell and are not built on Windows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/good_run.hpp"
#include "support/run_tool.hpp"

#if !defined(_WIN32)

namespace zolvane {
namespace {

using test::Bytes;
namespace fs = std::filesystem;

constexpr const char* kCannotWrite = "zolvane-verify: cannot write to standard output\n";

// Runs `script` with sh in the work directory, where the command `verify`
// runs the built verifier; what the script prints goes to files beside the
// work directory. No run may wait longer than a minute.
test::RunResult run_script(const test::ToolRun& tool, const std::string& script) {
    const fs::path out = tool.scratch.path / "stdout.txt";
    const fs::path err = tool.scratch.path / "stderr.txt";
    const std::string command = "cd '" + tool.work.string() + "' && verify() { timeout 60 " +
                                test::program_command(ZOLVANE_VERIFY_EXE) + " \"$@\"; } && (" +
                                script + ") >'" + out.string() + "' 2>'" + err.string() + "'";
    const int status = test::run_command(command);
    const auto text = [](const fs::path& path) {
        const Bytes bytes = test::read_file(path);
        return std::string(bytes.begin(), bytes.end());
    };
    return {status, text(out), text(err)};
}

// A good run, and the same with a fault planted in its D88 image.
void make_run(const test::ToolRun& tool, bool failing) {
    test::make_good_run(tool);
    if (!failing) return;
    Bytes d88 = tool.get("zolvane.d88");
    d88[17] = 0x01;  // a reserved byte of the header
    tool.put("zolvane.d88", d88);
}

// Standard output that takes nothing (a full device, a pipe whose reader
// has gone): the findings are lost, and the run says so on standard error
// with status 2, whatever the checks found.
TEST(VerifySafety, StandardOutputThatTakesNothing) {
    struct Case {
        const char* name;
        const char* script;
    };
    const Case cases[] = {
        {"/dev/full", "verify \"$@\" >/dev/full; echo \"status $?\" >&3"},
        // The reader opens the FIFO and ends before the verifier starts.
        {"a pipe without a reader",
         "mkfifo ../pipe; { exec 4<../pipe; } & exec 5>../pipe; wait;"
         " verify \"$@\" >&5 5>&-; echo \"status $?\" >&3"},
    };
    const std::pair<std::string, bool> runs[] = {
        {"", false}, {"", true}, {"--json", false}, {"--json", true}};
    for (const Case& c : cases) {
        for (const auto& [option, failing] : runs) {
            SCOPED_TRACE(std::string(c.name) + " " + option + (failing ? " failing" : " passing"));
            test::ToolRun tool;
            make_run(tool, failing);
            const auto result =
                run_script(tool, "exec 3>&1; set -- " + option + "; rm -f ../pipe; " + c.script);
            EXPECT_EQ(result.out, "status 2\n");
            EXPECT_EQ(result.err, kCannotWrite);
        }
    }
    // The version, likewise. Nothing to check, or no screen to show, is said
    // on standard error, which takes it: standard output is given nothing.
    test::ToolRun tool;
    const std::pair<const char*, std::string> runs_without_words[] = {
        {"--version", kCannotWrite},
        {"", "zolvane-verify: .: no " + test::listed(&ImageFormat::file_name, " or ") + " in it\n"},
        {"--screen",
         "zolvane-verify: zolvane2.p6: cannot open it for reading: No such file or directory\n"},
    };
    for (const auto& [args, err] : runs_without_words) {
        SCOPED_TRACE(args);
        const auto result =
            run_script(tool, std::string("verify ") + args + " >/dev/full; echo \"status $?\"");
        EXPECT_EQ(result.out, "status 2\n");
        EXPECT_EQ(result.err, err);
    }
}

// Started with standard output closed, the findings go to /dev/null and
// the status is the checks' own; no image is touched.
TEST(VerifySafety, ClosedStandardOutput) {
    for (const bool failing : {false, true}) {
        SCOPED_TRACE(failing ? "failing" : "passing");
        test::ToolRun tool;
        make_run(tool, failing);
        const Bytes d88 = tool.get("zolvane.d88");
        const Bytes tape = tool.get("zolvane2.p6");
        for (const char* args : {"", "--json"}) {
            SCOPED_TRACE(args);
            const auto result = run_script(tool, std::string("verify ") + args + " >&-");
            EXPECT_EQ(result.status, failing ? 1 : 0);
            EXPECT_EQ(result.err, "");
        }
        EXPECT_EQ(tool.get("zolvane.d88"), d88);
        EXPECT_EQ(tool.get("zolvane2.p6"), tape);
    }
}

// A FIFO in an image's place is no regular file: trouble, named, and the
// verifier does not wait for a writer.
TEST(VerifySafety, FifoGivenAsAnImage) {
    test::ToolRun tool;
    test::make_good_run(tool);
    fs::remove(tool.work / "zolvane.dsk");
    const auto result = run_script(tool, "mkfifo zolvane.dsk && verify");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(test::lines_starting(result.out, "zolvane.dsk"), "");
    EXPECT_NE(result.out.find("zolvane.d88: agreement with zolvane2.p6: passed\n"),
              std::string::npos)
        << result.out;
    EXPECT_EQ(result.err, "zolvane-verify: zolvane.dsk: not a regular file\n");
}

}  // namespace
}  // namespace zolvane

#endif
