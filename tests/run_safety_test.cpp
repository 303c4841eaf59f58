// End-to-end runs in the hands of a careless user or a broken machine: the
// run never destroys one of its own files, never reports a wrong image as
// done, and never lets its messages land in a file. These cases need a POSIX
// shell (limits, links, closed descriptors) and are not built on Windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <unistd.h>
#endif

#include "support/run_tool.hpp"

#if !defined(_WIN32)
#include <unistd.h>

namespace zolvane {
namespace {

using test::Bytes;
namespace fs = std::filesystem;

using test::kAllOutputs;

std::string text_of(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

class SafeRun : public ::testing::Test {
  protected:
    test::ToolRun tool;
    const Bytes image = test::counting_bytes(20'487, 0x11);
    const Bytes patch = test::patch_record(7, {0xAB, 0xCD});
    const Bytes loader = test::counting_bytes(100, 0xF0);

    void SetUp() override { put_inputs(); }

    // The work directory holding the inputs alone.
    void put_inputs() const {
        fs::remove_all(tool.work);
        fs::create_directory(tool.work);
        tool.put("zolvane.bin", image);
        tool.put("patch.bin", patch);
        tool.put("loader.bin", loader);
    }

    // Runs `script` with sh in the work directory, where the command `tool`
    // runs the built tool (under the emulator where the build needs one),
    // and `tool_in_background` starts it in the background, its process id
    // in $tool_pid; what the script prints is captured beside the work
    // directory, in the file "$OUT".
    test::RunResult run_script(const std::string& script) const {
        const fs::path out = tool.scratch.path / "stdout.txt";
        const fs::path err = tool.scratch.path / "stderr.txt";
        const std::string command = "cd '" + tool.work.string() + "' && " + tool_functions() +
                                    " && OUT='" + out.string() + "' && (" + script + ") >'" +
                                    out.string() + "' 2>'" + err.string() + "'";
        const int status = test::run_command(command);
        return {status, text_of(test::read_file(out)), text_of(test::read_file(err))};
    }

    // run_script() of `script` (which holds no single quote) in a mount
    // namespace of its own, where it may mount what it needs; the mounts end
    // with it.
    test::RunResult run_in_mount_namespace(const std::string& script) const {
        return run_script("unshare -m sh -c '" + tool_functions() + " && " + script + "'");
    }

    static std::string tool_functions() {
        const std::string program = test::program_command(ZOLVANE_IMAGES_EXE);
        // A simple command started in the background is its own process:
        // $! is the tool's, not that of a shell waiting for it.
        return "tool() { " + program + " \"$@\"; } && tool_in_background() { " + program +
               " \"$@\" & tool_pid=$!; }";
    }

    void expect_inputs_kept() const {
        EXPECT_EQ(tool.get("zolvane.bin"), image);
        EXPECT_EQ(tool.get("patch.bin"), patch);
        EXPECT_EQ(tool.get("loader.bin"), loader);
    }
};

// The large buffers live in static storage: a small stack is enough.
TEST_F(SafeRun, SmallStack) {
    const auto result = run_script("ulimit -s 64 && tool");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, kAllOutputs);
    EXPECT_EQ(tool.get("zolvane.d88").size(), 174'768u);
}

// /dev/null takes the raw image and gives nothing back: no D88 image of an
// empty disk is made from it.
TEST_F(SafeRun, RawImageChangedBeforeItWasReadBack) {
    fs::create_symlink("/dev/null", tool.work / "zolvane.dsk");
    const auto result = tool.run();
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(
        result.out,
        "output to zolvane2.p6\noutput to zolvane.dsk\nzolvane.dsk changed before it was read "
        "back\n");
    EXPECT_EQ(tool.get("zolvane.d88").size(), 688u);  // the header alone: no fill
    expect_inputs_kept();
}

// A device that holds a whole disk cannot be shortened by the open: behind
// the 96 sectors written, the read back finds the device's old ones, which
// must not become the D88 image's empty sectors.
TEST_F(SafeRun, RawImageOnAWholeDiskDevice) {
    if (geteuid() != 0) GTEST_SKIP() << "attaching a loop device needs root";
    const fs::path disk = tool.scratch.path / "disk.img";
    test::write_file(disk, Bytes(163'840, 0x5A));  // 640 old sectors
    const auto attached = run_script("losetup --find --show '" + disk.string() + "'");
    if (attached.status != 0 || attached.out.empty()) {
        GTEST_SKIP() << "no loop device: " << attached.err;
    }
    const std::string device = attached.out.substr(0, attached.out.find('\n'));
    fs::create_symlink(device, tool.work / "zolvane.dsk");
    const auto result = tool.run();
    run_script("losetup --detach '" + device + "'");

    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(
        result.out,
        "output to zolvane2.p6\noutput to zolvane.dsk\nzolvane.dsk changed before it was read "
        "back\n");
    const Bytes raw = test::read_file(disk);
    EXPECT_EQ(test::slice(raw, 24'576, 163'840 - 24'576), Bytes(163'840 - 24'576, 0x5A));
    expect_inputs_kept();
}

enum class Link { symbolic, hard };

// Makes `name` in the work directory a link to `target`, a name relative to
// it; a hard link needs its target to exist, so a missing one is made first.
void make_link(const test::ToolRun& tool, Link link, const char* name, const std::string& target) {
    if (link == Link::symbolic) {
        fs::create_symlink(target, tool.work / name);
        return;
    }
    if (!fs::exists(tool.work / target)) test::write_file(tool.work / target, Bytes(1'000, 0x0D));
    fs::create_hard_link(tool.work / target, tool.work / name);
}

// The loader is read once the tape image is written: a link from it that
// led nowhere before the run leads to the run's own output then, and is
// refused, not read as the loader.
TEST_F(SafeRun, LoaderLinkedToTheTapeImageItIsReadAfter) {
    fs::remove(tool.work / "loader.bin");
    fs::create_symlink("zolvane2.p6", tool.work / "loader.bin");
    const auto result = tool.run();
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "output to zolvane2.p6\nloader.bin is the same file as zolvane2.p6\n");
    EXPECT_EQ(tool.get("zolvane2.p6").size(), 20'496u);
    EXPECT_EQ(test::file_names(tool.work),
              (std::vector<std::string>{"loader.bin", "patch.bin", "zolvane.bin", "zolvane2.p6"}));
}

// A link to a file that is none of the run's own is written through.
TEST_F(SafeRun, OutputLinkedElsewhereIsWrittenThrough) {
    for (const Link link : {Link::symbolic, Link::hard}) {
        SCOPED_TRACE(link == Link::hard ? "hard link" : "symbolic link");
        put_inputs();
        fs::remove(tool.scratch.path / "elsewhere.d88");
        make_link(tool, link, "zolvane.d88", "../elsewhere.d88");
        const auto result = tool.run();
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, kAllOutputs);
        EXPECT_EQ(test::read_file(tool.scratch.path / "elsewhere.d88").size(), 174'768u);
    }
}

// Started with standard output closed, the run's first file would take
// descriptor 1 and the messages would be written into whatever file holds it
// at the end: here the D88 image, open when the copy of an endless raw image
// fills the disk.
TEST_F(SafeRun, ClosedStandardOutput) {
    fs::create_symlink("/dev/zero", tool.work / "zolvane.dsk");
    const auto result = run_script("tool >&-");
    EXPECT_EQ(result.status, 1);  // "disk full", to nowhere
    EXPECT_EQ(result.out, "");
    const Bytes tape = tool.get("zolvane2.p6");
    const Bytes d88 = tool.get("zolvane.d88");
    ASSERT_EQ(tape.size(), 20'496u);
    ASSERT_EQ(d88.size(), 174'768u);
    // The last record holds what the endless raw image gave: zeros to the end.
    EXPECT_EQ(test::slice(d88, d88.size() - 256, 256), Bytes(256, 0));
    for (const Bytes* output : {&tape, &d88}) {
        EXPECT_EQ(text_of(*output).find("output to"), std::string::npos);
    }
    expect_inputs_kept();
}

// Beyond a file-size limit a write fails and is reported; the progress line
// of the tape image, finished before, is there.
TEST_F(SafeRun, FileSizeLimit) {
    const auto result =
        run_script("ulimit -f 42 && tool");  // sh counts 512-byte blocks: 21,504 bytes
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "output to zolvane2.p6\ncannot write zolvane.dsk\n");
    EXPECT_EQ(tool.get("zolvane2.p6").size(), 20'496u);
    EXPECT_EQ(tool.get("zolvane.dsk").size(), 21'504u);
    EXPECT_FALSE(tool.has("zolvane.d88"));
}

// Started with standard input closed, or standard error, or any of the three
// together, each gets its own /dev/null: the run completes, and no progress
// line lands in an output.
TEST_F(SafeRun, ClosedStandardDescriptors) {
    struct Case {
        const char* redirections;
        std::string out;
    };
    const Case cases[] = {
        {"<&-", kAllOutputs},      {"2>&-", kAllOutputs}, {"<&- >&-", ""},
        {"<&- 2>&-", kAllOutputs}, {">&- 2>&-", ""},      {"<&- >&- 2>&-", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.redirections);
        put_inputs();
        const auto result = run_script(std::string("tool ") + c.redirections);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, c.out);
        for (const auto& [name, size] : test::kOutputs) {
            const Bytes output = tool.get(name);
            EXPECT_EQ(output.size(), size) << name;
            EXPECT_EQ(text_of(output).find("output to"), std::string::npos) << name;
        }
        expect_inputs_kept();
    }
}

// Standard output on a pipe whose reader has gone: the progress lines are
// lost, the run writes every output and its status is theirs. The
// reader opens the FIFO and ends before the tool starts.
TEST_F(SafeRun, PipeWithoutAReader) {
    const auto result = run_script(
        "mkfifo ../pipe; { exec 3<../pipe; } & exec 4>../pipe; wait;"
        " tool >&4 4>&-; echo \"status $?\"");
    EXPECT_EQ(result.out, "status 0\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(tool.get("zolvane2.p6").size(), 20'496u);
    EXPECT_EQ(tool.get("zolvane.dsk").size(), 24'576u);
    EXPECT_EQ(tool.get("zolvane.d88").size(), 174'768u);
    expect_inputs_kept();
}

// A character device holds nothing that a write could destroy: two outputs
// linked to /dev/null, or standard output on /dev/null beside such a link,
// are written through.
TEST_F(SafeRun, CharacterDevicesAreNoneOfTheRunsFiles) {
    fs::create_symlink("/dev/null", tool.work / "zolvane2.p6");
    fs::create_symlink("/dev/null", tool.work / "zolvane.d88");
    const auto both = tool.run();
    EXPECT_EQ(both.status, 0);
    EXPECT_EQ(both.out, kAllOutputs);
    EXPECT_EQ(tool.get("zolvane.dsk").size(), 24'576u);

    put_inputs();
    fs::create_symlink("/dev/null", tool.work / "zolvane2.p6");
    const auto quiet = run_script("tool >/dev/null 2>/dev/null; echo \"status $?\"");
    EXPECT_EQ(quiet.out, "status 0\n");
    EXPECT_EQ(tool.get("zolvane.dsk").size(), 24'576u);
    EXPECT_EQ(tool.get("zolvane.d88").size(), 174'768u);
    expect_inputs_kept();
}

// Standard output on the file that a symbolic link among the run's files
// leads to is refused at the start, before anything is written; standard
// error on a run file is refused too when standard output, on /dev/null,
// is no file. Nothing is created, and the file of the stream keeps its bytes.
TEST_F(SafeRun, StandardStreamsOnWhatTheRunsFilesLeadTo) {
    struct Case {
        const char* label;
        const char* link;  // made a symbolic link to ../elsewhere first, if any
        const char* streams;
        const char* out;
        const char* err;
    };
    const Case cases[] = {
        {"standard output through a link", "zolvane.d88", ">>../elsewhere", "",
         "standard output is the same file as zolvane.d88\n"},
        {"standard output through the tape image's link", "zolvane2.p6", ">>../elsewhere", "",
         "standard output is the same file as zolvane2.p6\n"},
        {"standard error on an input, standard output nowhere", nullptr,
         ">/dev/null 2>>zolvane.bin", "", ""},
        {"standard error through a link, standard output nowhere", "zolvane.dsk",
         ">/dev/null 2>>../elsewhere", "", ""},
    };
    const Bytes elsewhere = test::counting_bytes(300, 0x40);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        put_inputs();
        test::write_file(tool.scratch.path / "elsewhere", elsewhere);
        std::vector<std::string> names = {"loader.bin", "patch.bin", "zolvane.bin"};
        if (c.link != nullptr) {
            fs::create_symlink("../elsewhere", tool.work / c.link);
            names.emplace_back(c.link);
            std::sort(names.begin(), names.end());
        }
        const auto result = run_script(std::string("tool ") + c.streams + "; echo \"status $?\"");
        EXPECT_EQ(result.out, std::string(c.out) + "status 1\n");
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(test::read_file(tool.scratch.path / "elsewhere"), elsewhere);
        EXPECT_EQ(test::file_names(tool.work), names);
        expect_inputs_kept();
    }
}

// A file that becomes standard error's file only during the run (a link
// made while the tool waits for its loader, a FIFO) is refused when it is
// opened, with standard error's line, and nothing is written onto it.
TEST_F(SafeRun, FileThatBecomesStandardErrorsDuringTheRun) {
    fs::remove(tool.work / "loader.bin");
    test::write_file(tool.scratch.path / "loader.src", loader);
    const auto result = run_script(
        "mkfifo loader.bin && { tool_in_background 2>>../err; } &&"
        " exec 3>loader.bin && ln -s ../err zolvane.d88 && cat ../loader.src >&3 &&"
        " exec 3>&- && wait $tool_pid");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out,
              "output to zolvane2.p6\noutput to zolvane.dsk\nstandard error is the same file as "
              "zolvane.d88\n");
    EXPECT_EQ(test::read_file(tool.scratch.path / "err"), Bytes{});
    EXPECT_EQ(tool.get("zolvane2.p6").size(), 20'496u);
    EXPECT_EQ(tool.get("zolvane.dsk").size(), 24'576u);
}

// The new outputs have the mode that fopen() gives: 0666 less the umask.
TEST_F(SafeRun, NewOutputsHaveTheModeOfTheUmask) {
    const auto result = run_script("umask 002 && tool");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, kAllOutputs);
    for (const char* name : {"zolvane2.p6", "zolvane.dsk", "zolvane.d88"}) {
        EXPECT_EQ(fs::status(tool.work / name).permissions(),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                      fs::perms::group_write | fs::perms::others_read)
            << name;
    }
}

// The cases below arrange what they need in a mount namespace of their own.
bool can_unshare_mounts() {
    return geteuid() == 0 && std::system("unshare -m true >/dev/null 2>&1") == 0;
}
constexpr const char* kNoNamespace = "needs root and unshare -m (util-linux) for a mount namespace";

// Started with a standard descriptor closed where /dev/null cannot be
// opened (here a read-only file in its place), the run stops at once with
// status 1, prints nothing and creates nothing.
TEST_F(SafeRun, ClosedDescriptorWithoutDevNull) {
    if (!can_unshare_mounts()) GTEST_SKIP() << kNoNamespace;
    for (const char* closed : {"<&-", ">&-", "2>&-"}) {
        SCOPED_TRACE(closed);
        put_inputs();
        const auto result = run_in_mount_namespace(
            ": >../no-null && mount --bind ../no-null /dev/null &&"
            " mount -o remount,bind,ro /dev/null && tool " +
            std::string(closed));
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(test::file_names(tool.work),
                  (std::vector<std::string>{"loader.bin", "patch.bin", "zolvane.bin"}));
    }
}

// Two file systems number their files each on its own: an output linked to
// a file of another file system that bears the program image's number is
// not the program image, and is written through.
TEST_F(SafeRun, FilesOfTwoFileSystemsWithOneNumber) {
    if (!can_unshare_mounts()) GTEST_SKIP() << kNoNamespace;
    fs::create_directory(tool.scratch.path / "a");
    fs::create_directory(tool.scratch.path / "b");
    // Each new tmpfs numbers its files from the same start: zolvane.bin,
    // the first file made in the one, and "other", the first in the other.
    const auto result = run_in_mount_namespace(
        "mount -t tmpfs none ../a && mount -t tmpfs none ../b &&"
        " cp zolvane.bin patch.bin loader.bin ../a && : >../b/other &&"
        " { [ $(stat -c %i ../a/zolvane.bin) = $(stat -c %i ../b/other) ] || exit 77; } &&"
        " cd ../a && ln -s ../b/other zolvane.d88 && { tool; status=$?; } &&"
        " cp zolvane.bin ../work/zolvane.bin && cp ../b/other ../work/other && exit $status");
    if (result.status == 77) GTEST_SKIP() << "this kernel's tmpfs gives no two files one number";
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, kAllOutputs);
    EXPECT_EQ(tool.get("zolvane.bin"), image);
    EXPECT_EQ(tool.get("other").size(), 174'768u);
}

// Writes that succeed and a close that fails, as a network file system
// reports the errors of its write-back: no progress line for that output,
// "cannot write NAME" and status 1; the outputs before it are complete.
TEST_F(SafeRun, OutputWhoseCloseFails) {
#if defined(ZOLVANE_FAULT_FS_EXE)
    if (!can_unshare_mounts()) GTEST_SKIP() << kNoNamespace;
    if (!test::fs_servers_speak_the_kernels_order()) {
        GTEST_SKIP() << "the file system's server would speak to the host's kernel in this "
                        "build's byte order, under its emulator";
    }
    struct Case {
        const char* output;
        const char* out;
    };
    const Case cases[] = {
        {"zolvane2.p6", "cannot write zolvane2.p6\n"},
        {"zolvane.dsk", "output to zolvane2.p6\ncannot write zolvane.dsk\n"},
        {"zolvane.d88", "output to zolvane2.p6\noutput to zolvane.dsk\ncannot write zolvane.d88\n"},
    };
    fs::create_directory(tool.scratch.path / "fuse");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        put_inputs();
        fs::create_symlink("../fuse/file", tool.work / c.output);
        const auto result = run_script(
            "unshare -m " + test::fs_server_command(ZOLVANE_FAULT_FS_EXE) + " ../fuse " +
            test::kCloseFailingFiles + " -- " + test::program_command(ZOLVANE_IMAGES_EXE));
        if (result.status == 77) GTEST_SKIP() << "cannot mount a FUSE file system: " << result.err;
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, c.out);
        expect_inputs_kept();
    }
#else
    GTEST_SKIP() << "the file system whose closes fail is built for Linux alone";
#endif
}

// A run killed while it waits to open "zolvane.dsk" (a FIFO nobody reads)
// still shows the output it finished before. The tool itself is killed:
// none is left waiting for the FIFO (ToolRun checks).
TEST_F(SafeRun, KilledRunShowsTheOutputsItFinished) {
    const auto result = run_script(
        "mkfifo zolvane.dsk && { tool_in_background; i=0;"
        " while [ $i -lt 200 ] && [ ! -s \"$OUT\" ]; do sleep 0.05; i=$((i+1)); done;"
        " kill -9 $tool_pid; wait $tool_pid; }");
    EXPECT_EQ(result.status, 137);  // SIGKILL
    EXPECT_EQ(result.out, "output to zolvane2.p6\n");
    EXPECT_EQ(tool.get("zolvane2.p6").size(), 20'496u);
}

}  // namespace
}  // namespace zolvane

#endif
