// Speed of a run and of its parts, each case beside a floor that does only
// the file I/O the case cannot avoid. Prints the ratios and the peak memory
// of whole runs with a small and a large patch file at the end; and
// zolvane-patch's show and make on a million records, with their peak
// memory, and the instructions show spends on a record.
//
// Everything runs in a scratch directory under the system's temporary
// directory, made afresh and removed at the end.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "checks/check_directory.hpp"
#include "convert/convert_screen.hpp"
#include "convert/patch_file.hpp"
#include "convert/rearrange_screen.hpp"
#include "images/build_images.hpp"
#include "io/input_file.hpp"
#include "layout/working_storage.hpp"
#include "media/d88_image.hpp"
#include "media/raw_disk.hpp"
#include "media/tape_image.hpp"
#include "patch/make_command.hpp"
#include "verify/words_report.hpp"

namespace fs = std::filesystem;
using namespace zolvane;

namespace {

constexpr std::size_t kPatchFileTarget = 64 << 20;  // about 64 MiB of records
constexpr std::size_t kFloorBlock = 64 << 10;

fs::path scratch_dir() {
    static const fs::path dir = [] {
        fs::path path = fs::temp_directory_path() / ("zolvane-bench-" + std::to_string(getpid()));
        fs::create_directories(path);
        return path;
    }();
    return dir;
}

void copy_samples(const fs::path& dir) {
    fs::create_directories(dir);
    for (const char* name : {"zolvane.bin", "patch.bin", "loader.bin"}) {
        fs::copy_file(fs::path(ZOLVANE_EXAMPLES_DIR) / name, dir / name,
                      fs::copy_options::overwrite_existing);
    }
}

// A patch file of valid records of `record_length` bytes, as many as fit in
// `target` bytes, spread over the payload.
void write_patch_file(const fs::path& path, std::size_t record_length, std::size_t target) {
    std::vector<char> record(4 + record_length);
    for (std::size_t i = 0; i < record_length; ++i) record[4 + i] = static_cast<char>(i * 7);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::size_t slots = (kPayloadSize - record_length) + 1;
    for (std::size_t written = 0, n = 0; written + record.size() <= target;
         written += record.size(), ++n) {
        const std::size_t address = kImageHeaderSize + (n * 4'099) % slots;
        record[0] = static_cast<char>(record_length & 0xFF);
        record[1] = static_cast<char>(record_length >> 8);
        record[2] = static_cast<char>(address & 0xFF);
        record[3] = static_cast<char>(address >> 8);
        out.write(record.data(), static_cast<std::streamsize>(record.size()));
    }
}

// A directory holding the sample inputs with "patch.bin" replaced by one of
// `record_length`-byte records; made once per length.
fs::path patch_dir(std::size_t record_length, std::size_t target = kPatchFileTarget) {
    fs::path dir =
        scratch_dir() / ("patch-" + std::to_string(record_length) + "-" + std::to_string(target));
    if (!fs::exists(dir / "patch.bin")) {
        copy_samples(dir);
        write_patch_file(dir / "patch.bin", record_length, target);
    }
    return dir;
}

// Runs with the current directory set to `dir`, and standard output sent to
// /dev/null so that the tool's progress lines stay out of the report.
struct InDirectory {
    fs::path previous = fs::current_path();
    int saved_stdout = -1;
    explicit InDirectory(const fs::path& dir, bool quiet = false) {
        fs::current_path(dir);
        if (quiet) {
            std::fflush(stdout);
            saved_stdout = dup(STDOUT_FILENO);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            close(null);
        }
    }
    ~InDirectory() {
        if (saved_stdout >= 0) {
            std::fflush(stdout);
            dup2(saved_stdout, STDOUT_FILENO);
            close(saved_stdout);
        }
        fs::current_path(previous);
    }
};

std::size_t read_whole(const char* name, std::size_t limit = SIZE_MAX) {
    static std::array<char, kFloorBlock> block;
    std::FILE* in = std::fopen(name, "rb");
    if (in == nullptr) std::abort();
    std::size_t total = 0, got = 0;
    while (total < limit &&
           (got = std::fread(block.data(), 1, std::min(block.size(), limit - total), in)) > 0) {
        total += got;
    }
    std::fclose(in);
    return total;
}

void write_sized(const char* name, std::size_t size) {
    static const std::array<char, kD88ImageSize> zeros{};
    std::FILE* out = std::fopen(name, "wb");
    if (out == nullptr) std::abort();
    std::fwrite(zeros.data(), 1, size, out);
    std::fclose(out);
}

// Runs `program` with `args` as a process of its own in `dir`, its
// standard output and error sent to /dev/null, and waits for it. Gives its
// exit status, or -1 where it did not exit. Started with posix_spawn, which
// does not copy this large process first, so that the time is mostly the
// child's.
int run_process(const char* program, const fs::path& dir,
                const std::vector<const char*>& args = {}) {
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0 ||
        posix_spawn_file_actions_addchdir_np(&actions, dir.c_str()) != 0 ||
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0) != 0 ||
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0) != 0) {
        std::abort();
    }
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const char* arg : args) argv.push_back(const_cast<char*>(arg));
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, program, &actions, nullptr, argv.data(), environ) != 0) std::abort();
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (waitpid(child, &status, 0) != child) std::abort();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// ---- the whole run ----

void bm_run(benchmark::State& state) {
    const fs::path dir = scratch_dir() / "run";
    copy_samples(dir);
    InDirectory here(dir, true);
    for (auto _ : state) benchmark::DoNotOptimize(build_images());
}

// The same file I/O and nothing else: read the three inputs, write files of
// the three outputs' sizes, read the raw image back.
void bm_run_floor(benchmark::State& state) {
    const fs::path dir = scratch_dir() / "run-floor";
    copy_samples(dir);
    InDirectory here(dir, true);
    for (auto _ : state) {
        benchmark::DoNotOptimize(read_whole("zolvane.bin", kProgramImageSize));
        benchmark::DoNotOptimize(read_whole("patch.bin"));
        write_sized("zolvane2.p6", kTapeImageSize);
        benchmark::DoNotOptimize(read_whole("loader.bin", kLoaderMaxSize));
        write_sized("zolvane.dsk", kRawDiskSize);
        std::FILE* d88 = std::fopen("zolvane.d88", "wb");
        benchmark::DoNotOptimize(read_whole("zolvane.dsk"));
        static const std::array<char, kD88ImageSize> zeros{};
        std::fwrite(zeros.data(), 1, zeros.size(), d88);
        std::fclose(d88);
    }
}

// ---- the verifier ----

// The directory of a good run, made once: the sample inputs and the tool's
// outputs.
fs::path verify_dir() {
    fs::path dir = scratch_dir() / "verify";
    if (!fs::exists(dir / "zolvane.d88")) {
        copy_samples(dir);
        InDirectory here(dir, true);
        if (build_images() != 0) std::abort();
    }
    return dir;
}

// Every check of a good run's images, the images made from the inputs and
// compared with them included, and the findings in words.
void bm_verify(benchmark::State& state) {
    InDirectory here(verify_dir());
    for (auto _ : state) {
        const Report report = check_directory(".", ".");
        if (exit_status(report) != 0) std::abort();
        benchmark::DoNotOptimize(words_report(report));
    }
}

// Looks up the size of file `name`, then reads at most `room.size()` bytes
// from its start into `room`, in one read.
std::size_t read_into(const char* name, std::span<std::uint8_t> room) {
    benchmark::DoNotOptimize(fs::file_size(name));
    std::FILE* in = std::fopen(name, "rb");
    if (in == nullptr) std::abort();
    std::setvbuf(in, nullptr, _IONBF, 0);
    const std::size_t got = std::fread(room.data(), 1, room.size(), in);
    std::fclose(in);
    return got;
}

// The same six files read as far as the verifier reads them, and nothing
// else: each file's size looked up first, as the verifier must judge it
// before it reads (and report it), then each image whole into a room of its
// own, as it must be held to be compared with the others, the program
// image's bytes, the loader's sector, the patch file to its end.
void bm_verify_floor(benchmark::State& state) {
    static std::array<std::uint8_t, kTapeImageSize> tape;
    static std::array<std::uint8_t, kRawDiskSize> raw;
    static std::array<std::uint8_t, kD88ImageSize> d88;
    static std::array<std::uint8_t, kProgramImageSize> program;
    static std::array<std::uint8_t, kLoaderMaxSize> loader;
    InDirectory here(verify_dir());
    for (auto _ : state) {
        benchmark::DoNotOptimize(read_into("zolvane.bin", program));
        benchmark::DoNotOptimize(fs::file_size("patch.bin"));
        benchmark::DoNotOptimize(read_whole("patch.bin"));
        benchmark::DoNotOptimize(read_into("loader.bin", loader));
        benchmark::DoNotOptimize(read_into("zolvane2.p6", tape));
        benchmark::DoNotOptimize(read_into("zolvane.dsk", raw));
        benchmark::DoNotOptimize(read_into("zolvane.d88", d88));
    }
}

// A whole verify as its user starts it: the verifier as a process of its
// own, from its start to its exit, on the same good directory. What the
// process costs before and after its checks (loading it, and whatever the
// dynamic linker does for it) is in the time.
void bm_verify_process(benchmark::State& state) {
    const fs::path dir = verify_dir();
    for (auto _ : state) {
        if (run_process(ZOLVANE_VERIFY_EXE, dir) != 0) std::abort();
    }
}

// Its floor: a process that looks up and reads the same six files and does
// nothing else (bench/verify_io_floor.cpp), linked as the verifier is.
void bm_verify_process_floor(benchmark::State& state) {
    const fs::path dir = verify_dir();
    for (auto _ : state) {
        if (run_process(ZOLVANE_VERIFY_FLOOR_EXE, dir) != 0) std::abort();
    }
}

// ---- the patch reader ----

void bm_apply_patch(benchmark::State& state) {
    const auto record_length = static_cast<std::size_t>(state.range(0));
    const fs::path dir = patch_dir(record_length);
    InDirectory here(dir);
    ProgramImage image{};
    for (auto _ : state) {
        std::FILE* in = open_for_reading("patch.bin", InputTypes::anything_readable).stream;
        if (in == nullptr) {
            state.SkipWithError("cannot open patch.bin");
            break;
        }
        const PatchResult result = apply_patch_records(in, image);
        std::fclose(in);
        if (result.outcome != PatchOutcome::applied) state.SkipWithError("patch.bin is bad");
        benchmark::DoNotOptimize(image.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(fs::file_size(dir / "patch.bin")));
}

// Reading the same file from start to end in 64 KiB blocks.
void bm_apply_patch_floor(benchmark::State& state) {
    const auto record_length = static_cast<std::size_t>(state.range(0));
    const fs::path dir = patch_dir(record_length);
    InDirectory here(dir);
    for (auto _ : state) benchmark::DoNotOptimize(read_whole("patch.bin"));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(fs::file_size(dir / "patch.bin")));
}

// ---- zolvane-patch make ----

// A good run's directory with "edited.d88": its D88 image with a few
// sectors rewritten (track 2, records 1-3; track 4, record 9) and a screen
// cell's character changed, made once.
fs::path patch_make_dir() {
    fs::path dir = scratch_dir() / "patch-make";
    if (!fs::exists(dir / "edited.d88")) {
        copy_samples(dir);
        InDirectory here(dir, true);
        if (build_images() != 0) std::abort();
        std::vector<char> d88(kD88ImageSize);
        std::ifstream("zolvane.d88", std::ios::binary).read(d88.data(), kD88ImageSize);
        const auto data_of = [](std::size_t k) {
            return kD88HeaderSize + k * kD88SectorRecordSize + kD88SectorHeaderSize;
        };
        for (const std::size_t k :
             {std::size_t{32}, std::size_t{33}, std::size_t{34}, std::size_t{72}}) {
            for (std::size_t i = 0; i < kSectorSize; ++i)
                d88[data_of(k) + i] = static_cast<char>(i * 3);
        }
        d88[data_of(16 + 0x4C05 / kSectorSize) + 0x4C05 % kSectorSize] = 'A';
        std::ofstream("edited.d88", std::ios::binary).write(d88.data(), kD88ImageSize);
    }
    return dir;
}

// Room for the records of edited.d88: four sectors and a screen byte, each
// with a record's header.
constexpr std::size_t kMadeRecordsSize = 4 * (4 + kSectorSize) + 5;

// Standard error to /dev/null while it lives, for the summary lines.
struct QuietErrors {
    int saved = dup(STDERR_FILENO);
    QuietErrors() {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        close(null);
    }
    ~QuietErrors() {
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;
};

// The records for edited.d88, written to standard output (/dev/null).
void bm_patch_make(benchmark::State& state) {
    InDirectory here(patch_make_dir(), true);
    const QuietErrors quiet;
    const MakeRequest request{"edited.d88", std::nullopt, "", false};
    for (auto _ : state) {
        if (make_patch_records(request) != 0) state.SkipWithError("make failed");
    }
}

// The same files read and written and nothing else: the three inputs and
// the image read, records of the same size written to standard output.
void bm_patch_make_floor(benchmark::State& state) {
    static std::array<std::uint8_t, kD88ImageSize + 1> image;
    static std::array<std::uint8_t, kProgramImageSize> program;
    static std::array<std::uint8_t, kLoaderMaxSize> loader;
    static const std::array<char, kMadeRecordsSize> records{};
    InDirectory here(patch_make_dir(), true);
    for (auto _ : state) {
        benchmark::DoNotOptimize(read_into("zolvane.bin", program));
        benchmark::DoNotOptimize(read_whole("patch.bin"));
        benchmark::DoNotOptimize(read_into("loader.bin", loader));
        benchmark::DoNotOptimize(read_into("edited.d88", image));
        std::fwrite(records.data(), 1, records.size(), stdout);
        std::fflush(stdout);
    }
}

// The same make as its user starts it: zolvane-patch as a process of its
// own, from its start to its exit, the records to /dev/null.
void bm_patch_make_process(benchmark::State& state) {
    const fs::path dir = patch_make_dir();
    for (auto _ : state) {
        if (run_process(ZOLVANE_PATCH_EXE, dir, {"make", "edited.d88"}) != 0) std::abort();
    }
}

// Its floor: a process that looks up and reads the same four files and
// writes as many bytes (bench/make_io_floor.cpp), linked as zolvane-patch is.
void bm_patch_make_process_floor(benchmark::State& state) {
    const fs::path dir = patch_make_dir();
    const std::string records = std::to_string(kMadeRecordsSize);
    for (auto _ : state) {
        if (run_process(ZOLVANE_MAKE_FLOOR_EXE, dir, {"edited.d88", records.c_str()}) != 0) {
            std::abort();
        }
    }
}

// ---- zolvane-patch on a million records ----

// A good run's directory whose patch file holds a million records of one
// byte, spread over the payload, made once.
fs::path million_records_dir() {
    fs::path dir = scratch_dir() / "patch-million";
    if (!fs::exists(dir / "zolvane.d88")) {
        copy_samples(dir);
        write_patch_file(dir / "patch.bin", 1, 5'000'000);
        InDirectory here(dir, true);
        if (build_images() != 0) std::abort();
    }
    return dir;
}

// Runs zolvane-patch with `args` as a process of its own in `dir`, its
// standard output and error sent to /dev/null, and waits for it. Gives its
// largest resident set in KiB, as the kernel reports it for the child, or
// -1 where it did not exit with status 0. Started with fork, for the reason
// peak_rss_kib() gives.
long run_patch_process(const std::vector<const char*>& args, const fs::path& dir) {
    std::vector<char*> argv{const_cast<char*>(ZOLVANE_PATCH_EXE)};
    for (const char* arg : args) argv.push_back(const_cast<char*>(arg));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execv(ZOLVANE_PATCH_EXE, argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child) return -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return usage.ru_maxrss;
}

// show, show --json and make (from the run's own D88 image) on the million
// records: the time of the whole process, and its peak resident set.
void bm_patch_million(benchmark::State& state) {
    static const std::vector<const char*> commands[] = {
        {"show"}, {"show", "--json"}, {"make", "zolvane.d88"}};
    const auto& args = commands[state.range(0)];
    state.SetLabel(state.range(0) == 0 ? "show" : state.range(0) == 1 ? "show --json" : "make");
    const fs::path dir = million_records_dir();
    long peak = 0;
    for (auto _ : state) {
        const long run_peak = run_patch_process(args, dir);
        if (run_peak < 0) state.SkipWithError("zolvane-patch failed");
        peak = std::max(peak, run_peak);
    }
    state.counters["peak_KiB"] = static_cast<double>(peak);
}

// ---- show's instructions per record ----

// Instructions, unlike times, do not move with the machine's load. What
// show and show --json cost a record: each counted under valgrind's
// callgrind on a patch file of 100,000 one-byte records, spread as the
// million are, and on a file of one, the difference shared out. Skipped
// where valgrind is missing.
constexpr std::uint64_t kCountedRecords = 100'000;

// The instructions a run of zolvane-patch with `args` in `dir` executed
// under callgrind, or -1 where it did not run to status 0.
long long callgrind_instructions(const std::vector<const char*>& args, const fs::path& dir) {
    const std::string out = "--callgrind-out-file=" + (dir / "callgrind.out").string();
    std::vector<char*> argv{const_cast<char*>("valgrind"), const_cast<char*>("--tool=callgrind"),
                            const_cast<char*>(out.c_str()), const_cast<char*>(ZOLVANE_PATCH_EXE)};
    for (const char* arg : args) argv.push_back(const_cast<char*>(arg));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execvp("valgrind", argv.data());
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    std::ifstream profile(dir / "callgrind.out");
    for (std::string line; std::getline(profile, line);) {
        if (line.rfind("totals: ", 0) == 0) return std::stoll(line.substr(8));
    }
    return -1;
}

// Per record, by Arg: 0 show, 1 show --json.
double show_instructions[2] = {-1, -1};

void bm_show_instructions(benchmark::State& state) {
    const bool json = state.range(0) == 1;
    state.SetLabel(json ? "show --json" : "show");
    const fs::path many = scratch_dir() / "show-many";
    const fs::path one = scratch_dir() / "show-one";
    for (const auto& [dir, records] :
         {std::pair{many, kCountedRecords}, std::pair{one, std::uint64_t{1}}}) {
        if (fs::exists(dir / "patch.bin")) continue;
        fs::create_directories(dir);
        write_patch_file(dir / "patch.bin", 1, 5 * records);
    }
    std::vector<const char*> args{"show"};
    if (json) args.push_back("--json");
    for (auto _ : state) {
        const long long of_many = callgrind_instructions(args, many);
        const long long of_one = callgrind_instructions(args, one);
        if (of_many < 0 || of_one < 0) {
            state.SkipWithError("valgrind missing, or zolvane-patch failed under it");
            break;
        }
        show_instructions[state.range(0)] =
            static_cast<double>(of_many - of_one) / static_cast<double>(kCountedRecords - 1);
    }
    state.counters["instructions_per_record"] = show_instructions[state.range(0)];
}

// ---- the screen ----

void bm_convert_and_rearrange_screen(benchmark::State& state) {
    ProgramImage image;
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 13);
    for (auto _ : state) {
        convert_screen(text_screen_of(image));
        rearrange_screen(text_screen_of(image));
        benchmark::DoNotOptimize(image.data());
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_cell"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kScreenCells,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Each case and its floor are repeated and compared by their fastest
// repetitions: the machine's noise only ever adds time, so the fastest is
// the nearest to what the code itself costs.
void repeated(benchmark::internal::Benchmark* b, int repetitions) {
    b->Repetitions(repetitions)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("min", [](const std::vector<double>& times) {
            return *std::min_element(times.begin(), times.end());
        });
}
void whole_run_cases(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMicrosecond);
    repeated(b, 9);
}
void patch_file_cases(benchmark::internal::Benchmark* b) {
    b->Arg(4096)->Arg(16)->Arg(1)->Unit(benchmark::kMillisecond);
    repeated(b, 5);
}
BENCHMARK(bm_run)->Apply(whole_run_cases);
BENCHMARK(bm_run_floor)->Apply(whole_run_cases);
BENCHMARK(bm_verify)->Apply(whole_run_cases);
BENCHMARK(bm_verify_floor)->Apply(whole_run_cases);
// A child's time is not this process's CPU time: the iterations are counted
// by the clock on the wall.
BENCHMARK(bm_verify_process)->Apply(whole_run_cases)->UseRealTime();
BENCHMARK(bm_verify_process_floor)->Apply(whole_run_cases)->UseRealTime();
BENCHMARK(bm_apply_patch)->Apply(patch_file_cases);
BENCHMARK(bm_apply_patch_floor)->Apply(patch_file_cases);
BENCHMARK(bm_patch_make)->Apply(whole_run_cases);
BENCHMARK(bm_patch_make_floor)->Apply(whole_run_cases);
BENCHMARK(bm_patch_make_process)->Apply(whole_run_cases)->UseRealTime();
BENCHMARK(bm_patch_make_process_floor)->Apply(whole_run_cases)->UseRealTime();
// A child's time, as for the verify's whole process.
BENCHMARK(bm_patch_million)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();
// Counted once: instructions do not vary.
BENCHMARK(bm_show_instructions)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(bm_convert_and_rearrange_screen)->Unit(benchmark::kNanosecond);

// Collects each case's fastest time per iteration (or its only time, where
// it is not repeated) so that the cases can be printed beside their floors
// once all have run.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            const bool fastest = run.run_type == Run::RT_Aggregate && run.aggregate_name == "min";
            if ((single || fastest) && run.iterations > 0) {
                const std::string& args = run.run_name.args;
                seconds[run.run_name.function_name + (args.empty() ? "" : "/" + args)] =
                    run.real_accumulated_time / static_cast<double>(run.iterations);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

struct Pair {
    const char* label;
    const char* subject;
    const char* floor;
    double target;
};

// The largest resident set of one whole run of the built tool, in KiB, as
// the kernel reports it for the child. Started with fork, not posix_spawn:
// a child that shares this process's memory until it starts the tool would
// report this process's resident set as its own.
long peak_rss_kib(const fs::path& dir) {
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        execl(ZOLVANE_IMAGES_EXE, ZOLVANE_IMAGES_EXE, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    // Kept on the CPU it started on: the figures of a case and its floor
    // move far less when the scheduler does not move the process between them.
    cpu_set_t one_cpu;
    CPU_ZERO(&one_cpu);
    CPU_SET(static_cast<std::size_t>(std::max(sched_getcpu(), 0)), &one_cpu);
    sched_setaffinity(0, sizeof one_cpu, &one_cpu);

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const Pair pairs[] = {
        {"whole run", "bm_run", "bm_run_floor", 1.15},
        {"verify, up to date", "bm_verify", "bm_verify_floor", 2.0},
        {"verify, whole process", "bm_verify_process", "bm_verify_process_floor", 1.2},
        {"patch, 4096-byte records", "bm_apply_patch/4096", "bm_apply_patch_floor/4096", 1.5},
        {"patch, 16-byte records", "bm_apply_patch/16", "bm_apply_patch_floor/16", 3.0},
        {"patch, 1-byte records", "bm_apply_patch/1", "bm_apply_patch_floor/1", 0.0},
        {"zolvane-patch make, D88", "bm_patch_make", "bm_patch_make_floor", 1.5},
        {"make, whole process", "bm_patch_make_process", "bm_patch_make_process_floor", 1.2},
    };
    std::printf("\n%-26s %12s %12s %7s %8s\n", "case", "time", "floor", "ratio", "target");
    for (const Pair& pair : pairs) {
        const auto subject = reporter.seconds.find(pair.subject);
        const auto floor = reporter.seconds.find(pair.floor);
        if (subject == reporter.seconds.end() || floor == reporter.seconds.end()) continue;
        const double ratio = subject->second / floor->second;
        char target[16] = "-";
        if (pair.target > 0) std::snprintf(target, sizeof target, "%.2fx", pair.target);
        std::printf("%-26s %10.3f ms %10.3f ms %6.2fx %8s %s\n", pair.label, subject->second * 1e3,
                    floor->second * 1e3, ratio, target,
                    pair.target == 0 ? "" : (ratio <= pair.target ? "met" : "MISSED"));
    }

    constexpr double kShowTarget = 1'500;
    for (int json = 0; json < 2; ++json) {
        if (show_instructions[json] < 0) continue;
        std::printf("%-26s %10.0f instructions per record, target %.0f %s\n",
                    json == 1 ? "zolvane-patch show --json" : "zolvane-patch show",
                    show_instructions[json], kShowTarget,
                    show_instructions[json] <= kShowTarget ? "met" : "MISSED");
    }

    const long small = peak_rss_kib(patch_dir(4096, 64 << 10));
    const long large = peak_rss_kib(patch_dir(4096, kPatchFileTarget));
    std::printf(
        "\npeak resident set of a run: %ld KiB with a 64 KiB patch file, %ld KiB with a "
        "64 MiB one (difference %ld KiB)\n",
        small, large, large - small);

    fs::remove_all(scratch_dir());
    benchmark::Shutdown();
    return 0;
}
