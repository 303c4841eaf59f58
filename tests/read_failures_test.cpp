// Files whose reads fail after some bytes, or end before their size: both
// programs on a file system in user space that serves such files. A read
// cut short by a failure is never taken for the whole file, and each
// failure names its file. Linux alone, as root, where FUSE can be mounted.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#if !defined(_WIN32)
#include <unistd.h>
#endif

#include "support/good_run.hpp"
#include "support/run_tool.hpp"

namespace zolvane {
namespace {

#if defined(ZOLVANE_FAULT_FS_EXE)

using test::Bytes;
using test::operator+;
namespace fs = std::filesystem;

// A file of the run that the file system serves in its place.
struct Served {
    const char* name;
    std::uint64_t limit;  // the bytes a read gives
    const char* after;    // then: "eio" or "end"; or "more": `limit` is the size told, and
                          // a read gives every byte
};

// Why the cases cannot run here, or empty if they can.
std::string cannot_mount() {
    if (!test::fs_servers_speak_the_kernels_order()) {
        return "the file system's server would speak to the host's kernel in this build's byte "
               "order, under its emulator";
    }
    if (geteuid() != 0 || std::system("unshare -m true >/dev/null 2>&1") != 0) {
        return "needs root and unshare -m (util-linux) for a mount namespace";
    }
    return {};
}

std::string text_of(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Runs `program` in the work directory of `tool` with `served.name` a link
// into the file system, which serves it: from the bytes the work directory
// holds under that name, or from nothing where it holds none.
test::RunResult run_served(const test::ToolRun& tool, const Served& served,
                           const std::string& program) {
    const fs::path mount = tool.scratch.path / "fuse";
    const fs::path source = tool.scratch.path / "source";
    fs::create_directories(mount);
    fs::remove(source);
    const fs::path link = tool.work / served.name;
    const bool has_bytes = fs::exists(link);
    if (has_bytes) fs::rename(link, source);
    fs::create_symlink(fs::path("../fuse") / served.name, link);
    const fs::path out = tool.scratch.path / "stdout.txt";
    const fs::path err = tool.scratch.path / "stderr.txt";
    const std::string served_file = std::string(served.name) + ":" +
                                    (has_bytes ? source.string() : std::string("-")) + ":" +
                                    served.after + "@" + std::to_string(served.limit);
    const std::string command = "cd '" + tool.work.string() + "' && unshare -m " +
                                test::fs_server_command(ZOLVANE_FAULT_FS_EXE) + " ../fuse '" +
                                served_file + "' -- " + program + " >'" + out.string() + "' 2>'" +
                                err.string() + "'";
    const int status = test::run_command(command);
    return {status, text_of(test::read_file(out)), text_of(test::read_file(err))};
}

// The tool stops at a read that fails, with the line of the file it read,
// and writes nothing further; a read back that ends early is a changed
// raw image. The D88 image then holds its header and the records read:
// 688 + 272 per whole sector (10,000 bytes are 39 sectors).
TEST(ReadFailures, ToolStopsAtTheReadThatFails) {
    const std::string reason = cannot_mount();
    if (!reason.empty()) GTEST_SKIP() << reason;
    struct Case {
        Served served;
        std::string out;
        std::uintmax_t d88_size;  // 0: no D88 image
    };
    const Case cases[] = {
        {{"zolvane.bin", 10'000, "eio"}, "cannot read zolvane.bin\n", 0},
        {{"patch.bin", 3, "eio"}, "cannot read patch.bin\n", 0},
        {{"loader.bin", 50, "eio"}, "output to zolvane2.p6\ncannot read loader.bin\n", 0},
        {{"zolvane.dsk", 10'000, "eio"},
         "output to zolvane2.p6\noutput to zolvane.dsk\ncannot read zolvane.dsk\n",
         11'296},
        {{"zolvane.dsk", 10'000, "end"},
         "output to zolvane2.p6\noutput to zolvane.dsk\nzolvane.dsk changed before it was read "
         "back\n",
         11'296},
        {{"zolvane.dsk", 24'576, "eio"}, test::kAllOutputs, 174'768},  // all of it is readable
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.served.name) + " gives " + std::to_string(c.served.limit) +
                     " bytes, then " + c.served.after);
        test::ToolRun tool;
        tool.put_samples();
        const auto result = run_served(tool, c.served, test::program_command(ZOLVANE_IMAGES_EXE));
        if (result.status == 77) GTEST_SKIP() << "cannot mount a FUSE file system: " << result.err;
        EXPECT_EQ(result.status, c.d88_size == 174'768 ? 0 : 1);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, "");
        for (const char* input : test::kInputNames) {
            if (std::string(input) != c.served.name) {
                EXPECT_EQ(tool.get(input), test::sample_input(input)) << input;
            }
        }
        if (c.d88_size == 0) {
            EXPECT_FALSE(tool.has("zolvane.d88"));
        } else {
            EXPECT_EQ(fs::file_size(tool.work / "zolvane.d88"), c.d88_size);
        }
    }
}

// The verifier on a good run's directory where one file gives 10,000 bytes
// (an input 50) and then fails, or ends: one error line, for that file, on
// standard error, and trouble.
TEST(ReadFailures, VerifierNamesTheFileItCannotRead) {
    const std::string reason = cannot_mount();
    if (!reason.empty()) GTEST_SKIP() << reason;
    struct Case {
        Served served;
        const char* line;
    };
    const Case cases[] = {
        {{"zolvane2.p6", 10'000, "eio"}, "zolvane-verify: zolvane2.p6: cannot read it\n"},
        {{"zolvane2.p6", 10'000, "end"},
         "zolvane-verify: zolvane2.p6: it became shorter while it was read\n"},
        {{"zolvane.dsk", 10'000, "eio"}, "zolvane-verify: zolvane.dsk: cannot read it\n"},
        {{"zolvane.dsk", 10'000, "end"},
         "zolvane-verify: zolvane.dsk: it became shorter while it was read\n"},
        {{"zolvane.d88", 10'000, "eio"}, "zolvane-verify: zolvane.d88: cannot read it\n"},
        {{"zolvane.d88", 174'767, "end"},
         "zolvane-verify: zolvane.d88: it became shorter while it was read\n"},
        {{"zolvane.bin", 50, "eio"}, "zolvane-verify: zolvane.bin: cannot read it\n"},
        {{"patch.bin", 3, "eio"}, "zolvane-verify: patch.bin: cannot read it\n"},
        {{"loader.bin", 50, "eio"}, "zolvane-verify: loader.bin: cannot read it\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.served.name) + " gives " + std::to_string(c.served.limit) +
                     " bytes, then " + c.served.after);
        test::ToolRun tool;
        test::make_good_run(tool);
        const auto result = run_served(tool, c.served, test::program_command(ZOLVANE_VERIFY_EXE));
        if (result.status == 77) GTEST_SKIP() << "cannot mount a FUSE file system: " << result.err;
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, c.line) << result.out;
        EXPECT_EQ(test::lines_starting(result.out, std::string(c.served.name) + ":"), "");
    }
}

// An image of exactly its size that gives one byte more when read (a file
// that grew since its size was taken) is no image of that size: the read
// one byte past its size sees it, in the checks and in --screen alike.
TEST(ReadFailures, VerifierSeesAnImageGrowWhileItIsRead) {
    const std::string reason = cannot_mount();
    if (!reason.empty()) GTEST_SKIP() << reason;
    const std::pair<const char*, std::uint64_t> images[] = {
        {"zolvane2.p6", 20'496}, {"zolvane.dsk", 24'576}, {"zolvane.d88", 174'768}};
    for (const auto& [name, size] : images) {
        for (const bool screen : {false, true}) {
            SCOPED_TRACE(std::string(name) + (screen ? ", --screen" : ""));
            test::ToolRun tool;
            test::make_good_run(tool);
            tool.put(name, tool.get(name) + Bytes{0x00});
            const std::string line =
                "zolvane-verify: " + std::string(name) + ": it became longer while it was read\n";
            const auto result = run_served(tool, {name, size, "more"},
                                           test::program_command(ZOLVANE_VERIFY_EXE) +
                                               (screen ? std::string(" --screen ") + name : ""));
            if (result.status == 77) GTEST_SKIP() << "cannot mount FUSE: " << result.err;
            EXPECT_EQ(result.status, 2);
            EXPECT_EQ(result.err, line) << result.out;
            EXPECT_EQ(test::lines_starting(result.out, std::string(name) + ":"), "");
        }
    }
}

// The screen that zolvane.bin and a patch file that cannot be read would
// make: the line names the patch file, not the program image.
TEST(ReadFailures, ScreenOfAProgramImageNamesItsUnreadablePatchFile) {
    const std::string reason = cannot_mount();
    if (!reason.empty()) GTEST_SKIP() << reason;
    test::ToolRun tool;
    test::make_good_run(tool);
    const auto screen =
        run_served(tool, {"patch.bin", 3, "eio"},
                   test::program_command(ZOLVANE_VERIFY_EXE) + " --screen zolvane.bin");
    if (screen.status == 77) GTEST_SKIP() << "cannot mount a FUSE file system: " << screen.err;
    EXPECT_EQ(screen.status, 2);
    EXPECT_EQ(screen.out, "");
    EXPECT_EQ(screen.err, "zolvane-verify: ./patch.bin: cannot read it\n");
}

// zolvane-patch make on a good run with an image edited where one input,
// or the image, gives some bytes and then fails or ends: the failure is
// told of the file that failed, and nothing is written. A tape with bytes
// after its end is read to its end too.
TEST(ReadFailures, PatchMakeNamesTheFileItCannotRead) {
    const std::string reason = cannot_mount();
    if (!reason.empty()) GTEST_SKIP() << reason;
    struct Case {
        Served served{};
        const char* err = "";
        const char* image = "edited.d88";
    };
    const Case cases[] = {
        {{"zolvane.bin", 50, "eio"}, "zolvane-patch: cannot read zolvane.bin\n"},
        {{"patch.bin", 3, "eio"}, "zolvane-patch: cannot read patch.bin\n"},
        {{"loader.bin", 50, "eio"}, "zolvane-patch: cannot read loader.bin\n"},
        {{"edited.d88", 10'000, "eio"}, "zolvane-patch: cannot read edited.d88\n"},
        {{"edited.d88", 10'000, "end"},
         "zolvane-patch: edited.d88 is 10000 bytes, shorter than the 174768 of a D88 image\n"},
        {{"edited.p6", 20'496, "eio"}, "zolvane-patch: cannot read edited.p6\n", "edited.p6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.served.name) + " gives " + std::to_string(c.served.limit) +
                     " bytes, then " + c.served.after);
        test::ToolRun tool;
        test::make_good_run(tool);
        Bytes d88 = tool.get("zolvane.d88");
        d88.at(688 + 32 * 272 + 16) ^= 0x01;
        tool.put("edited.d88", d88);
        Bytes tape = tool.get("zolvane2.p6") + Bytes{'P', '6', 0, 0};
        tape.at(16) ^= 0x01;
        tool.put("edited.p6", tape);
        const Bytes patch = tool.get("patch.bin");
        const auto result =
            run_served(tool, c.served,
                       test::program_command(ZOLVANE_PATCH_EXE) + " make -o patch.bin " + c.image);
        if (result.status == 77) GTEST_SKIP() << "cannot mount a FUSE file system: " << result.err;
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.out, "");
        if (std::string(c.served.name) != "patch.bin") {
            EXPECT_EQ(tool.get("patch.bin"), patch);
        }
    }
}

// zolvane-patch show on a patch file whose read fails at a record's start
// or inside its data: nothing listed, and the file named; in JSON, an
// object that says so.
TEST(ReadFailures, PatchShowNamesTheFileItCannotRead) {
    const std::string reason = cannot_mount();
    if (!reason.empty()) GTEST_SKIP() << reason;
    // The samples' 28 bytes of records, then a record of 3 bytes.
    const Bytes patch = test::sample_input("patch.bin") + test::patch_record(0x1007, {1, 2, 3});
    for (const std::uint64_t limit : {std::uint64_t{28}, std::uint64_t{33}}) {
        for (const char* json : {"", " --json"}) {
            SCOPED_TRACE(std::to_string(limit) + " bytes" + json);
            test::ToolRun tool;
            tool.put("patch.bin", patch);
            const auto result =
                run_served(tool, {"patch.bin", limit, "eio"},
                           test::program_command(ZOLVANE_PATCH_EXE) + " show" + json);
            if (result.status == 77) {
                GTEST_SKIP() << "cannot mount a FUSE file system: " << result.err;
            }
            EXPECT_EQ(result.status, 2);
            EXPECT_EQ(result.out, *json == '\0' ? ""
                                                : "{\"format\": 1, \"file\": \"patch.bin\", "
                                                  "\"status\": 2, \"error\": \"cannot read "
                                                  "patch.bin\"}\n");
            EXPECT_EQ(result.err, "zolvane-patch: cannot read patch.bin\n");
        }
    }
}

#else

TEST(ReadFailures, VerifierSeesAnImageGrowWhileItIsRead) {
    GTEST_SKIP() << "the file system whose reads fail is built for Linux alone";
}

TEST(ReadFailures, ScreenOfAProgramImageNamesItsUnreadablePatchFile) {
    GTEST_SKIP() << "the file system whose reads fail is built for Linux alone";
}

TEST(ReadFailures, PatchMakeNamesTheFileItCannotRead) {
    GTEST_SKIP() << "the file system whose reads fail is built for Linux alone";
}

TEST(ReadFailures, PatchShowNamesTheFileItCannotRead) {
    GTEST_SKIP() << "the file system whose reads fail is built for Linux alone";
}

TEST(ReadFailures, ToolStopsAtTheReadThatFails) {
    GTEST_SKIP() << "the file system whose reads fail is built for Linux alone";
}

TEST(ReadFailures, VerifierNamesTheFileItCannotRead) {
    GTEST_SKIP() << "the file system whose reads fail is built for Linux alone";
}

#endif

}  // namespace
}  // namespace zolvane
