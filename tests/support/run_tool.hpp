// Runs the built zolvane-images, or zolvane-verify, in a directory of the
// test's choosing and captures what it printed and how it ended.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "media/image_formats.hpp"
#include "support/files.hpp"

namespace zolvane::test {

struct RunResult {
    int status;
    std::string out;
    std::string err;
};

// The start of a command line that runs `program`, a program of this build:
// its quoted path, behind the emulator where the build is for another Linux
// and the host kernel cannot start it on its own.
std::string program_command(const std::string& program);

// The files of the faulty file system (support/fault_fs.cpp) whose closes
// fail, as a network file system reports the errors of its write-back:
// "file", empty, and every file made there; quoted for the shell.
inline constexpr const char* kCloseFailingFiles = "file:-:close '*:-:close'";

// The start of a command line that runs `server`, the tests' file system in
// user space: built for the host where the build's programs run under an
// emulator, and then started without it.
std::string fs_server_command(const std::string& server);

// Whether the file systems' servers speak to the kernel in its own byte
// order: built for the host, or in a build of the host's byte order. (A
// server under an emulator of another byte order cannot.)
bool fs_servers_speak_the_kernels_order();

// Runs `command` through the platform's shell and returns the exit status.
int run_command(const std::string& command);

// Where a run's standard output and error go: each a redirection for the
// platform's shell, made in the work directory (">>zolvane.bin",
// "2>zolvane.d88"), or empty for the capture file beside the work directory.
struct Streams {
    std::string out;
    std::string err;
};

// Runs the tool with `work` as its current directory. Standard output and
// error are captured in files outside `work`, so that the tool sees only the
// files the test put there, unless `streams` sends them elsewhere: what a
// stream sent elsewhere printed is not in the result.
RunResult run_tool(const std::filesystem::path& work, const std::vector<std::string>& args = {},
                   const Streams& streams = {});

#if defined(_WIN32)
// run_tool(), but the tool started by a POSIX shell under Wine, as
// `wine zolvane-images.exe >>zolvane.bin` in a shell starts it: Wine hands
// the program such a redirection as a bare handle of a file that it cannot
// name. `streams` are the shell's redirections; a stream they leave alone is
// captured through a pipe.
RunResult run_tool_from_posix_shell(const std::filesystem::path& work, const Streams& streams);
// The same for `program` of this build (ZOLVANE_VERIFY_EXE, ZOLVANE_PATCH_EXE)
// with `args`; what it printed kept byte for byte when `byte_for_byte` (the
// verifier's lines end in "\n" on every system).
RunResult run_from_posix_shell(const std::string& program, const std::filesystem::path& work,
                               const std::vector<std::string>& args, const Streams& streams,
                               bool byte_for_byte = false);

// zolvane-verify with `args`, run in `work` with a console for its standard
// streams: started by `script` from a POSIX shell, on a pseudo-terminal,
// which Wine makes the program's console. `out` is what the terminal was
// sent, as `script` keeps it: the characters shown in UTF-8 (the terminal's
// encoding), among its control sequences.
RunResult run_verify_on_console(const std::filesystem::path& work,
                                const std::vector<std::string>& args);
#endif

// Fails the running test for every process whose current directory lies in
// `dir` (a run that a test left behind), and kills it. Linux only: elsewhere
// it finds none.
void expect_no_process_in(const std::filesystem::path& dir);

// Runs zolvane-verify so, behind `prefix`, a command line that starts it
// (such as one that takes rights away), if any. What it printed is kept
// byte for byte: its output is the same on every platform, "\n" included.
RunResult run_verify(const std::filesystem::path& work, const std::vector<std::string>& args = {},
                     const std::string& prefix = {});

// A command line that starts a program without the rights by which root
// reads and writes any file whatever its permissions (the tests run as root
// in CI), so that permissions bind it as they bind a user; empty where the
// tests do not run as root. Empty as well, with `usable` false, where root
// cannot give these rights up.
std::string without_root_rights(bool& usable);

// Runs zolvane-patch with `args` in `work`. `out` is the shell's
// redirection of standard output (">>patch.bin"), or empty for the capture
// file; standard error is always captured. Lines come in their "\n" form;
// standard output captured is kept byte for byte when `binary`.
RunResult run_patch(const std::filesystem::path& work, const std::vector<std::string>& args,
                    const std::string& out = {}, bool binary = false);

// zolvane-patch or zolvane-verify, behind `prefix` as run_verify() has it,
// with `args` in `work` and its standard streams sent as `streams` says, as
// run_tool() sends them; zolvane-patch's lines in their "\n" form.
RunResult run_patch_with(const std::filesystem::path& work, const std::vector<std::string>& args,
                         const Streams& streams, const std::string& prefix = {});
RunResult run_verify_with(const std::filesystem::path& work, const std::vector<std::string>& args,
                          const Streams& streams, const std::string& prefix = {});

// The names of the files in `dir`, sorted.
std::vector<std::string> file_names(const std::filesystem::path& dir);

// The outputs in the order a run writes them, with their sizes: the image
// formats' own files, as the registry lists them. (Tests of one format
// write its size out by hand.)
struct OutputFile {
    const char* name;
    std::size_t size;
};
inline constexpr std::array<OutputFile, kImageKinds> kOutputs = [] {
    std::array<OutputFile, kImageKinds> outputs{};
    for (std::size_t i = 0; i < kImageKinds; ++i) {
        outputs[i] = {kImageFormats[i].file_name, kImageFormats[i].size};
    }
    return outputs;
}();

// What a run prints once it has written its first `count` outputs: an
// "output to" line for each.
std::string outputs_printed(std::size_t count);

// What a run that wrote every output prints.
inline const std::string kAllOutputs = outputs_printed(kImageKinds);

// A field of every format (&ImageFormat::ending, &ImageFormat::file_name),
// in the registry's order, as the programs' words list them: ", " between
// them but `last_joint` before the last (".p6, .dsk or .d88").
std::string listed(const char* ImageFormat::*field, const char* last_joint);

// The inputs a run reads, as the bundled samples in examples/ name them.
inline constexpr const char* kInputNames[] = {"zolvane.bin", "patch.bin", "loader.bin"};

// The names of the run's own files, its inputs and its outputs, with
// `others`, sorted: what file_names() gives for a directory that holds them.
std::vector<std::string> run_file_names(std::vector<std::string> others = {});

// The finished screen's characters, row by row, written out by hand from
// the sample's text: letters, digits and punctuation in the target's codes
// read as ASCII, the image's blank as a space. Row 5 is in lower case, the
// former rows 19 and 21 stand on rows 18 and 19, row 21 is 40 zero bytes
// and the patch file's word stands on row 23 from column 2. A row is
// shorter than its 40 cells where blanks end it; nullptr is the cleared row.
inline constexpr const char* kSampleScreenRows[25] = {
    "ZOLVANE",
    "SAMPLE SCREEN",
    "",
    "CODES 01-1A ARE THE LETTERS A-Z.",
    "",
    "this line turns to lower case.",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "ROW 19 - MOVES UP ONE ROW",  // row 18
    "ROW 21 - MOVES UP TWO ROWS",
    "ROW 20 - STAYS IN PLACE",
    nullptr,  // cleared
    "",
    "  PATCHED",  // row 23
    "PRESS SPACE TO START!",
};

// The bundled sample input `name`, as committed.
Bytes sample_input(const char* name);

// A test's own run: a scratch directory holding an empty "work" directory in
// which the tool runs, and the places for its captured output. The test
// fails if it leaves a process behind there.
struct ToolRun {
    ScratchDir scratch;
    std::filesystem::path work = scratch.path / "work";
    ToolRun() { std::filesystem::create_directory(work); }
    ~ToolRun() { expect_no_process_in(scratch.path); }
    ToolRun(const ToolRun&) = delete;
    ToolRun& operator=(const ToolRun&) = delete;
    void put(const char* name, const Bytes& bytes) const { write_file(work / name, bytes); }
    // Copies of the three bundled sample inputs.
    void put_samples() const {
        for (const char* name : kInputNames) put(name, sample_input(name));
    }
    Bytes get(const char* name) const { return read_file(work / name); }
    bool has(const char* name) const { return std::filesystem::exists(work / name); }
    RunResult run(const std::vector<std::string>& args = {}) const { return run_tool(work, args); }
    RunResult run_with(const Streams& streams) const { return run_tool(work, {}, streams); }
};

}  // namespace zolvane::test
