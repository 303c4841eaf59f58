// End-to-end runs in the hands of a careless user or a broken machine: the
// run never destroys one of its own files, never reports a wrong image as
// done, and never lets its messages land in a file. These cases need a POSIX
// shell (limits, links, closed descriptors) and are not built on Windows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#if !defined(_WIN32)
#include <unistd.h>
#endif

#include "support/run_tool.hpp"

#if !defined(_WIN32)

namespace zolvane {
namespace {

using test::Bytes;
namespace fs = std::filesystem;

constexpr const char* kAllOutputs =
    "output to zolvane2.p6\noutput to zolvane.dsk\noutput to zolvane.d88\n";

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
    // runs the built tool (under the emulator where the build needs one);
    // what the script prints is captured beside the work directory, in
    // the file "$OUT".
    test::RunResult run_script(const std::string& script) const {
        const fs::path out = tool.scratch.path / "stdout.txt";
        const fs::path err = tool.scratch.path / "stderr.txt";
        const std::string command = "cd '" + tool.work.string() + "' && tool() { " +
                                    test::program_command(ZOLVANE_IMAGES_EXE) +
                                    " \"$@\"; } && OUT='" + out.string() + "' && (" + script +
                                    ") >'" + out.string() + "' 2>'" + err.string() + "'";
        const int status = test::run_command(command);
        return {status, text_of(test::read_file(out)), text_of(test::read_file(err))};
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

// An output whose name leads to one of the run's own files is refused before
// it is opened; the file it leads to keeps its bytes.
TEST_F(SafeRun, OutputsAreNeverWrittenOntoTheRunsOwnFiles) {
    struct Case {
        const char* output;
        const char* target;
        const char* out;
    };
    const Case cases[] = {
        {"zolvane2.p6", "zolvane.bin", "zolvane2.p6 is the same file as zolvane.bin\n"},
        {"zolvane2.p6", "patch.bin", "zolvane2.p6 is the same file as patch.bin\n"},
        {"zolvane2.p6", "loader.bin", "zolvane2.p6 is the same file as loader.bin\n"},
        {"zolvane.dsk", "zolvane.bin",
         "output to zolvane2.p6\nzolvane.dsk is the same file as zolvane.bin\n"},
        {"zolvane.dsk", "zolvane2.p6",
         "output to zolvane2.p6\nzolvane.dsk is the same file as zolvane2.p6\n"},
        {"zolvane.d88", "loader.bin",
         "output to zolvane2.p6\noutput to zolvane.dsk\nzolvane.d88 is the same file as "
         "loader.bin\n"},
        {"zolvane.d88", "zolvane2.p6",
         "output to zolvane2.p6\noutput to zolvane.dsk\nzolvane.d88 is the same file as "
         "zolvane2.p6\n"},
        {"zolvane.d88", "zolvane.dsk",
         "output to zolvane2.p6\noutput to zolvane.dsk\nzolvane.d88 is the same file as "
         "zolvane.dsk\n"},
    };
    const std::pair<std::string, std::size_t> outputs[] = {
        {"zolvane2.p6", 20'496}, {"zolvane.dsk", 24'576}, {"zolvane.d88", 174'768}};
    for (const Link link : {Link::symbolic, Link::hard}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.output) + " -> " + c.target +
                         (link == Link::hard ? ", hard link" : ", symbolic link"));
            put_inputs();
            make_link(tool, link, c.output, c.target);
            const auto result = tool.run();
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.out, c.out);
            expect_inputs_kept();
            // An output it leads to was finished before, whole.
            for (const auto& [name, size] : outputs) {
                if (name == c.target) {
                    EXPECT_EQ(tool.get(c.target).size(), size);
                }
            }
        }
    }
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

// A run killed while it waits to open "zolvane.dsk" (a FIFO nobody reads)
// still shows the output it finished before.
TEST_F(SafeRun, KilledRunShowsTheOutputsItFinished) {
    const auto result = run_script(
        "mkfifo zolvane.dsk && { tool & pid=$!; i=0;"
        " while [ $i -lt 200 ] && [ ! -s \"$OUT\" ]; do sleep 0.05; i=$((i+1)); done;"
        " kill -9 $pid; wait $pid; }");
    EXPECT_EQ(result.status, 137);  // SIGKILL
    EXPECT_EQ(result.out, "output to zolvane2.p6\n");
    EXPECT_EQ(tool.get("zolvane2.p6").size(), 20'496u);
}

}  // namespace
}  // namespace zolvane

#endif
