// zolvane-patch on patch files of any length: show, show --json and make
// hold no list of the records, so that their resident memory stays within a
// few megabytes of a run on the samples' patch file, under an address-space
// limit of 256 MiB that 52 million records held in memory would break.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "support/good_run.hpp"
#include "support/run_tool.hpp"

#if defined(__SANITIZE_ADDRESS__)
#define ZOLVANE_TESTS_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZOLVANE_TESTS_UNDER_ASAN 1
#endif
#endif

namespace zolvane {
namespace {

#if !defined(_WIN32)

namespace fs = std::filesystem;
using test::Bytes;

constexpr int kCannotLimit = 77;
constexpr long kGrowthKib = 4096;  // "a few megabytes"

// Why the runs cannot be measured here, or empty if they can.
std::string cannot_measure() {
#if defined(ZOLVANE_TESTS_UNDER_ASAN)
    return "AddressSanitizer reserves far more address space than the limit allows";
#elif defined(ZOLVANE_PROGRAM_EMULATOR)
    return "the programs run under an emulator, whose own memory the limit and the peak would "
           "take";
#else
    return {};
#endif
}

struct Measured {
    int status;
    long peak_kib;  // the largest resident set, as the kernel counts it
    std::string err;
};

// Runs zolvane-patch with `args` in `work` under `ulimit -v` 262144 (KiB),
// its standard output sent to `out`.
Measured run_limited(const fs::path& work, const std::string& args, const char* out) {
    const fs::path err = work.parent_path() / "limited.stderr.txt";
    const std::string command = "cd '" + work.string() + "' && { ulimit -v 262144 || exit " +
                                std::to_string(kCannotLimit) + "; } && exec " +
                                test::program_command(ZOLVANE_PATCH_EXE) + " " + args + " >" + out +
                                " 2>'" + err.string() + "'";
    const pid_t child = fork();
    if (child == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child) return {-1, 0, "not run"};
    const Bytes text = test::read_file(err);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), usage.ru_maxrss,
            std::string(text.begin(), text.end())};
}

// A million records of one byte, each payload byte written some fifty
// times over, so that nearly every record is replaced by a later one.
Bytes million_records() {
    Bytes bytes;
    bytes.reserve(5'000'000);
    for (unsigned n = 0; n < 1'000'000; ++n) {
        const unsigned address = 7 + (n * 4'099) % 20'480;
        for (const unsigned byte : {1u, 0u, address & 0xFF, address >> 8, n & 0xFF}) {
            bytes.push_back(static_cast<std::uint8_t>(byte));
        }
    }
    return bytes;
}

// A good run on the samples, then on a long patch file in another
// directory: each case's peak there stays within 4 MiB of its peak on the
// samples' patch file.
TEST(PatchMemory, LongPatchFilesInMemoryThatDoesNotGrow) {
    const std::string reason = cannot_measure();
    if (!reason.empty()) GTEST_SKIP() << reason;
    test::ToolRun samples;
    test::make_good_run(samples);

    test::ToolRun million;
    million.put_samples();
    million.put("patch.bin", million_records());
    ASSERT_EQ(million.run().status, 0);

    // 200 MiB of zero bytes, sparse: 52,428,800 records of length 0.
    test::ToolRun empty;
    empty.put_samples();
    fs::resize_file(empty.work / "patch.bin", std::uintmax_t{200} << 20);
    ASSERT_EQ(empty.run().status, 0);

    struct Case {
        const test::ToolRun& tool;
        const char* args;
        const char* out;
        int status;
        const char* err;
    };
    const Case cases[] = {
        {million, "show", "/dev/null", 0, ""},
        {million, "show --json", "/dev/null", 0, ""},
        {million, "make zolvane.d88", "/dev/null", 0,
         "zolvane-patch: zolvane.d88: no differences in the payload\n"},
        {empty, "make zolvane.dsk", "/dev/null", 0,
         "zolvane-patch: zolvane.dsk: no differences in the payload\n"},
        // Its whole file read once, then its listing ends at the first write.
        {empty, "show", "/dev/full", 2, "zolvane-patch: cannot write standard output\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Measured start = run_limited(samples.work, c.args, "/dev/null");
        if (start.status == kCannotLimit) GTEST_SKIP() << "the shell cannot limit address space";
        ASSERT_EQ(start.status, 0) << start.err;
        const Measured run = run_limited(c.tool.work, c.args, c.out);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.err);
        EXPECT_LE(run.peak_kib, start.peak_kib + kGrowthKib) << "from " << start.peak_kib << " KiB";
    }
}

#else

TEST(PatchMemory, LongPatchFilesInMemoryThatDoesNotGrow) {
    GTEST_SKIP() << "the address-space limit and the peak resident set are POSIX shell's and "
                    "the Linux kernel's";
}

#endif

}  // namespace
}  // namespace zolvane
