// Runs of zolvane-patch on one patch file take turns and lose nothing: the
// test holds the patch file's lock itself, starts a run, waits until the run
// waits for the lock, and then does what another run would do with it
// (append a record in place, or rename a new file over patch.bin) before it
// lets go. On POSIX the lock is flock(), and /proc/locks tells when a run
// waits for it; Windows has no such view, see below.
#include <gtest/gtest.h>

#if defined(_WIN32)

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/good_run.hpp"

namespace zolvane {

namespace {

using test::Bytes;
using test::operator+;

// The test holds the lock as a run takes it (one byte at offset
// 0x7FFFFFFF'FFFFFFFE of the file, far beyond its bytes, so that no reader
// of them is barred), appends a record in place and lets go. A run of -o
// patch.bin started meanwhile reads what the test appended, whenever it got
// to the file: it cannot read before it has the lock. Windows tells no one
// that a run waits, so the append comes a while after the start, by when a
// run that did not wait would have read the file already. (A run appending
// through the shell's >> has the file open where no one else may write it.)
TEST(PatchLock, RunWaitsForTheLockOfWindows) {
    test::ToolRun tool;
    test::make_good_run(tool);
    const Bytes patch = tool.get("patch.bin");
    Bytes d88 = tool.get("zolvane.d88");
    d88.at(688 + 32 * 272 + 16) ^= 0x01;
    tool.put("edited.d88", d88);
    const Bytes record{1, 0, 0x07, 0x10, d88.at(688 + 32 * 272 + 16)};
    const Bytes others{1, 0, 0x07, 0x20, d88.at(688 + 48 * 272 + 16)};
    const HANDLE held = CreateFileW((tool.work / "patch.bin").c_str(), FILE_APPEND_DATA,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    OVERLAPPED place{};
    place.Offset = 0xFFFFFFFEU;
    place.OffsetHigh = 0x7FFFFFFFU;
    ASSERT_NE(
        LockFileEx(held, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &place), 0);
    test::RunResult made{};
    std::thread run([&] {
        made = test::run_patch(tool.work, {"make", "-o", "patch.bin", "edited.d88"});
    });
    std::this_thread::sleep_for(std::chrono::seconds(3));
    DWORD written = 0;
    const bool appended =
        WriteFile(held, others.data(), static_cast<DWORD>(others.size()), &written, nullptr) != 0;
    CloseHandle(held);  // and the lock with it
    run.join();
    EXPECT_TRUE(appended);
    EXPECT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(tool.get("patch.bin"), patch + others + record);
}

}  // namespace

}  // namespace zolvane

#else

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "patch_runs.hpp"
#include "support/good_run.hpp"

extern char** environ;

namespace zolvane {

namespace {

using test::Bytes;
using test::operator+;
namespace fs = std::filesystem;

// The lock of a file, as a run of zolvane-patch takes it, held by the test.
struct HeldLock {
    int fd;
    explicit HeldLock(const fs::path& path)
        : fd(open(path.c_str(), O_RDWR | O_APPEND | O_CLOEXEC)) {
        EXPECT_NE(fd, -1);
        EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    }
    ~HeldLock() { release(); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    void release() {
        if (fd != -1) close(fd);
        fd = -1;
    }
};

// A program started in the background through the shell.
pid_t start_command(const std::string& command) {
    const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
    return pid;
}

int status_of(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The number of processes that wait for a flock() of the file `path` is.
int waiting_for(const fs::path& path) {
    struct stat found {};
    if (stat(path.c_str(), &found) != 0) return 0;
    // "MAJOR:MINOR:INODE " names the file in a line of /proc/locks.
    std::string inode(1, ':');
    inode += std::to_string(found.st_ino);
    inode += ' ';
    std::ifstream locks("/proc/locks");
    int waiting = 0;
    for (std::string line; std::getline(locks, line);) {
        if (line.find("-> FLOCK") != std::string::npos && line.find(inode) != std::string::npos) {
            ++waiting;
        }
    }
    return waiting;
}

// Whether `count` processes wait for the lock of `path` within a minute: a
// run that does not wait for it never does.
bool until_waiting(const fs::path& path, int count) {
    for (int look = 0; look < 6000; ++look) {
        if (waiting_for(path) >= count) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// What the test does with the lock held: append, or rename its file over
// patch.bin, a file of one name or of two.
enum class Meanwhile { appended, renamed_over, renamed_two_names_over };

// patch.bin has a second name, first.bin, where `two_names` says: -o
// refuses such a file, and >> appends to it in place; of one name, >>
// writes it whole as -o does. A run of >> whose patch.bin another run
// replaced while it waited writes the new one whole: standard output takes
// nothing, and the file of first.bin stays as it was.
TEST(PatchLock, RunWaitsForTheLockAndReadsWhatTheOtherWrote) {
    struct Case {
        const char* what;
        const char* redirection;  // of standard output; none for -o patch.bin
        Meanwhile meanwhile;
        bool two_names;
        int status;
        const char* err;
        bool gets_its_record;
    };
    const Case cases[] = {
        {"-o patch.bin, another appends", nullptr, Meanwhile::appended, false, 0, nullptr, true},
        {"-o patch.bin, another renames its file over", nullptr, Meanwhile::renamed_over, true, 0,
         nullptr, true},
        {">> patch.bin, another appends", ">>patch.bin", Meanwhile::appended, false, 0, nullptr,
         true},
        {">> patch.bin of two names, another appends", ">>patch.bin", Meanwhile::appended, true, 0,
         nullptr, true},
        {">> patch.bin, another renames its file over", ">>patch.bin", Meanwhile::renamed_over,
         true, 0, nullptr, true},
        {">> patch.bin, another renames its file of two names over", ">>patch.bin",
         Meanwhile::renamed_two_names_over, true, 2,
         "zolvane-patch: patch.bin was replaced while this run waited for it, and standard output "
         "is the file "
         "it replaced, which nobody reads; nothing is written: run it again\n",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::ToolRun tool;
        test::make_good_run(tool);
        const fs::path work = tool.work;
        const Bytes patch = tool.get("patch.bin");
        Bytes d88 = tool.get("zolvane.d88");
        d88.at(688 + 32 * 272 + 16) ^= 0x01;  // payload 0x1000: track 2, record 1, data byte 0
        tool.put("edited.d88", d88);
        const Bytes record{1, 0, 0x07, 0x10, d88.at(688 + 32 * 272 + 16)};
        // The other run's record: payload 0x2000 as it stands, so that what
        // the run makes is the same whether it read it or not.
        const Bytes others{1, 0, 0x07, 0x20, d88.at(688 + 48 * 272 + 16)};
        if (c.two_names) fs::create_hard_link(work / "patch.bin", tool.scratch.path / "first.bin");

        HeldLock lock(work / "patch.bin");
        const fs::path err = tool.scratch.path / "err.txt";
        std::string args = "make -o patch.bin edited.d88";
        if (c.redirection != nullptr) args = "make edited.d88 " + std::string(c.redirection);
        const pid_t run = start_command("cd '" + work.string() + "' && exec " +
                                        test::program_command(ZOLVANE_PATCH_EXE) + ' ' + args +
                                        " 2>'" + err.string() + "'");
        ASSERT_TRUE(until_waiting(work / "patch.bin", 1));
        if (c.meanwhile == Meanwhile::appended) {
            ASSERT_EQ(write(lock.fd, others.data(), others.size()),
                      static_cast<ssize_t>(others.size()));
        } else {
            tool.put("other.new", patch + others);
            if (c.meanwhile == Meanwhile::renamed_two_names_over) {
                fs::create_hard_link(work / "other.new", tool.scratch.path / "second.bin");
            }
            fs::rename(work / "other.new", work / "patch.bin");
        }
        lock.release();
        EXPECT_EQ(status_of(run), c.status);
        const Bytes said = test::read_file(err);
        if (c.err != nullptr) {
            EXPECT_EQ(std::string(said.begin(), said.end()), c.err);
        }
        EXPECT_EQ(tool.get("patch.bin"),
                  c.gets_its_record ? patch + others + record : patch + others);
        if (c.meanwhile != Meanwhile::appended) {
            EXPECT_EQ(test::read_file(tool.scratch.path / "first.bin"), patch);
        } else if (c.two_names) {
            EXPECT_EQ(test::read_file(tool.scratch.path / "first.bin"), tool.get("patch.bin"));
        }
    }
}

// A run appending whose write fails is cut back to the end the file had
// when it got the lock, not when it started: the record another run
// appended while it waited stays. The patch file of 1,018 bytes takes the
// other's 5 under a file-size limit of 1,024, and then no more.
TEST(PatchLock, FailedAppendKeepsWhatAnotherAppendedMeanwhile) {
    test::ToolRun tool;
    test::make_good_run(tool);
    const fs::path work = tool.work;
    const Bytes patch = tool.get("patch.bin") + test::patch_record(7, Bytes(986, 0));
    tool.put("patch.bin", patch);
    Bytes d88 = tool.get("zolvane.d88");
    d88.at(688 + 32 * 272 + 16) ^= 0x01;
    tool.put("edited.d88", d88);
    const Bytes others{1, 0, 0x07, 0x20, d88.at(688 + 48 * 272 + 16)};

    HeldLock lock(work / "patch.bin");
    const pid_t run = start_command("cd '" + work.string() + "' && ulimit -f 2 && exec " +
                                    test::program_command(ZOLVANE_PATCH_EXE) +
                                    " make edited.d88 >>patch.bin 2>/dev/null");
    ASSERT_TRUE(until_waiting(work / "patch.bin", 1));
    ASSERT_EQ(write(lock.fd, others.data(), others.size()), static_cast<ssize_t>(others.size()));
    lock.release();
    EXPECT_EQ(status_of(run), 2);
    EXPECT_EQ(tool.get("patch.bin"), patch + others);
}

// patch.bin removed while a run of -o new.bin waits for its lock: the run
// reads no records of the file that no name leads to, and makes no new.bin.
TEST(PatchLock, PatchFileRemovedWhileTheRunWaits) {
    test::ToolRun tool;
    test::make_good_run(tool);
    const fs::path work = tool.work;
    Bytes d88 = tool.get("zolvane.d88");
    d88.at(688 + 32 * 272 + 16) ^= 0x01;
    tool.put("edited.d88", d88);
    HeldLock lock(work / "patch.bin");
    const fs::path err = tool.scratch.path / "err.txt";
    const pid_t run = start_command("cd '" + work.string() + "' && exec " +
                                    test::program_command(ZOLVANE_PATCH_EXE) +
                                    " make -o new.bin edited.d88 2>'" + err.string() + "'");
    ASSERT_TRUE(until_waiting(work / "patch.bin", 1));
    fs::remove(work / "patch.bin");
    lock.release();
    EXPECT_EQ(status_of(run), 2);
    const Bytes said = test::read_file(err);
    EXPECT_EQ(std::string(said.begin(), said.end()),
              "zolvane-patch: cannot open patch.bin for reading: No such file or directory\n");
    EXPECT_FALSE(tool.has("new.bin"));
    EXPECT_FALSE(tool.has("patch.bin"));
}

// A good run with payload 0x1000 changed in "edited.d88", and the record
// of another run, payload 0x2000 as it stands, after patch.bin's records
// in "other.new".
struct OtherRunsFile {
    test::ToolRun tool;
    Bytes patch;
    Bytes others;
    OtherRunsFile() {
        test::make_good_run(tool);
        patch = tool.get("patch.bin");
        Bytes d88 = tool.get("zolvane.d88");
        d88.at(688 + 32 * 272 + 16) ^= 0x01;
        tool.put("edited.d88", d88);
        others = {1, 0, 0x07, 0x20, d88.at(688 + 48 * 272 + 16)};
        tool.put("other.new", patch + others);
    }
};

// A standard stream opened onto the file that another run renames over
// patch.bin while this one waits: once it has the lock, patch.bin is that
// stream's file, and the run writes nothing, neither the patch file nor a
// word onto it.
TEST(PatchLock, StreamOntoTheFileRenamedOverPatchBinWhileTheRunWaited) {
    struct Case {
        const char* onto;  // the redirection onto other.new
        const char* said;  // the file the refusal is said on
        const char* err;
    };
    const Case cases[] = {
        {"2>>other.new", "out.txt",
         "zolvane-patch: standard error is the same file as patch.bin; nothing is written to "
         "it\n"},
        {">>other.new", "err.txt",
         "zolvane-patch: standard output is the same file as patch.bin; nothing is written to "
         "it\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.onto);
        const OtherRunsFile files;
        const test::ToolRun& tool = files.tool;
        const fs::path work = tool.work;
        const fs::path scratch = tool.scratch.path;
        HeldLock lock(work / "patch.bin");
        const pid_t run = start_command(
            "cd '" + work.string() + "' && exec " + test::program_command(ZOLVANE_PATCH_EXE) +
            " make -o patch.bin edited.d88 >'" + (scratch / "out.txt").string() + "' 2>'" +
            (scratch / "err.txt").string() + "' " + c.onto);
        ASSERT_TRUE(until_waiting(work / "patch.bin", 1));
        fs::rename(work / "other.new", work / "patch.bin");
        lock.release();
        EXPECT_EQ(status_of(run), 2);
        const Bytes said = test::read_file(scratch / c.said);
        EXPECT_EQ(std::string(said.begin(), said.end()), c.err);
        EXPECT_EQ(tool.get("patch.bin"), files.patch + files.others);
    }
}

// The shell opened patch.bin to append, and another run replaced it before
// this one started: standard output is a file no name leads to (so none
// is kept here to look at), and the run refuses it.
TEST(PatchLock, AppendToAPatchFileReplacedBeforeTheRunStarted) {
    const OtherRunsFile files;
    const test::ToolRun& tool = files.tool;
    const fs::path work = tool.work;
    const fs::path err = tool.scratch.path / "err.txt";
    const pid_t run = start_command("cd '" + work.string() + "' && { mv other.new patch.bin && " +
                                    test::program_command(ZOLVANE_PATCH_EXE) +
                                    " make edited.d88 2>'" + err.string() + "'; } >>patch.bin");
    EXPECT_EQ(status_of(run), 2);
    const Bytes said = test::read_file(err);
    EXPECT_EQ(std::string(said.begin(), said.end()),
              "zolvane-patch: standard output is a file that no name leads to any more, as a "
              "patch.bin that "
              "another run replaced after the shell opened it is; nothing is written: run it "
              "again\n");
    EXPECT_EQ(tool.get("patch.bin"), files.patch + files.others);
}

// So too where patch.bin had a second name, which still leads to the file
// standard output is: the name it was opened by leads elsewhere, and the
// records go into neither file.
TEST(PatchLock, AppendToAPatchFileOfTwoNamesReplacedBeforeTheRunStarted) {
    const OtherRunsFile files;
    const test::ToolRun& tool = files.tool;
    const fs::path work = tool.work;
    const fs::path second = tool.scratch.path / "second.bin";
    fs::create_hard_link(work / "patch.bin", second);
    const fs::path err = tool.scratch.path / "err.txt";
    const pid_t run = start_command("cd '" + work.string() + "' && { mv other.new patch.bin && " +
                                    test::program_command(ZOLVANE_PATCH_EXE) +
                                    " make edited.d88 2>'" + err.string() + "'; } >>patch.bin");
    EXPECT_EQ(status_of(run), 2);
    const Bytes said = test::read_file(err);
    EXPECT_EQ(std::string(said.begin(), said.end()),
              "zolvane-patch: standard output is a file that the name it was opened by no longer "
              "leads to, as a patch.bin of two names that another run replaced after the shell "
              "opened it is; nothing is written: run it again\n");
    EXPECT_EQ(tool.get("patch.bin"), files.patch + files.others);
    EXPECT_EQ(test::read_file(second), files.patch);
}

// Two runs of -o patch.bin that wait for one lock: whichever goes first,
// the second reads the file the first renamed over patch.bin, and the
// records of both are there at the end, the second's undoing the change
// of the first that its image has not. That undoing is asked for: an image
// older than the patch file the first run renamed over patch.bin would be
// refused without --undo.
TEST(PatchLock, TwoRunsOfTheWholeFileKeepBothRecords) {
    test::ToolRun tool;
    test::make_good_run(tool);
    const fs::path work = tool.work;
    const Bytes patch = tool.get("patch.bin");
    const Bytes d88 = tool.get("zolvane.d88");
    constexpr std::size_t kAt1000 = 688 + 32 * 272 + 16;  // payload 0x1000
    constexpr std::size_t kAt2000 = 688 + 48 * 272 + 16;  // payload 0x2000
    Bytes x_image = d88;
    x_image.at(kAt1000) ^= 0x01;
    Bytes y_image = d88;
    y_image.at(kAt2000) ^= 0x01;
    tool.put("x.d88", x_image);
    tool.put("y.d88", y_image);
    const Bytes x{1, 0, 0x07, 0x10, x_image.at(kAt1000)};
    const Bytes x_back{1, 0, 0x07, 0x10, d88.at(kAt1000)};
    const Bytes y{1, 0, 0x07, 0x20, y_image.at(kAt2000)};
    const Bytes y_back{1, 0, 0x07, 0x20, d88.at(kAt2000)};

    HeldLock lock(work / "patch.bin");
    pid_t runs[2];
    int started = 0;
    for (const char* image : {"x.d88", "y.d88"}) {
        runs[started] = start_command("cd '" + work.string() + "' && exec " +
                                      test::program_command(ZOLVANE_PATCH_EXE) +
                                      " make --undo -o patch.bin " + image + " 2>/dev/null");
        ++started;
        ASSERT_TRUE(until_waiting(work / "patch.bin", started));
    }
    lock.release();
    EXPECT_EQ(status_of(runs[0]), 0);
    EXPECT_EQ(status_of(runs[1]), 0);
    const Bytes got = tool.get("patch.bin");
    EXPECT_TRUE(got == patch + x + x_back + y || got == patch + y + x + y_back) << got.size();
}

}  // namespace

}  // namespace zolvane

#endif
