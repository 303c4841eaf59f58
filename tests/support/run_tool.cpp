#include "support/run_tool.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#endif

namespace zolvane::test {

namespace {

#if defined(_WIN32)
// cmd.exe's status when it could not start the program of a command line.
constexpr int kProgramNotStarted = 9009;
#endif

std::string quoted(const std::string& text) {
    return '"' + text + '"';
}

std::string read_text(const std::filesystem::path& path) {
    const Bytes bytes = read_file(path);
    return std::string(bytes.begin(), bytes.end());
}

// The tool's lines end in "\r\n" on Windows, as Windows programs' lines do;
// compared in their "\n" form here. A bare "\n" there is kept visible.
std::string unix_lines(const std::string& text) {
#if defined(_WIN32)
    std::string lines;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) lines += "<bare LF>";
        lines += text[i];
    }
    return lines;
#else
    return text;
#endif
}

}  // namespace

std::string program_command(const std::string& program) {
#if defined(ZOLVANE_PROGRAM_EMULATOR)
    return quoted(ZOLVANE_PROGRAM_EMULATOR) + ' ' + quoted(program);
#else
    return quoted(native_path(program));
#endif
}

std::string fs_server_command(const std::string& server) {
#if defined(ZOLVANE_FS_SERVERS_ON_HOST)
    return quoted(server);
#else
    return program_command(server);
#endif
}

bool fs_servers_speak_the_kernels_order() {
#if defined(ZOLVANE_FS_SERVERS_ON_HOST)
    return true;
#else
    return std::endian::native == std::endian::little;
#endif
}

int run_command(const std::string& command) {
#if defined(_WIN32)
    // cmd.exe drops the first and the last quote of a command line that
    // holds more than two: quote the whole line once more.
    return std::system(('"' + command + '"').c_str());
#else
    const int result = std::system(command.c_str());
    return WIFEXITED(result) ? WEXITSTATUS(result) : 128 + WTERMSIG(result);
#endif
}

namespace {

// Runs `program` with `args` in `work`, behind `prefix` (a command that
// starts it, or nothing), with its standard streams sent as `streams` says
// (captured where it says nothing), and gives what it printed there, each
// stream's text as `out_lines` and `err_lines` read it.
using Lines = std::string (*)(const std::string&);
RunResult run_in(const std::string& program, const std::filesystem::path& work,
                 const std::vector<std::string>& args, const std::string& prefix,
                 const Streams& streams, Lines out_lines, Lines err_lines) {
    // Beside `work`, named after it: `work` may be a scratch directory itself,
    // beside those of the tests that run at the same time.
    const std::string outputs = work.filename().string();
    const auto out_path = work.parent_path() / (outputs + ".stdout.txt");
    const auto err_path = work.parent_path() / (outputs + ".stderr.txt");
    std::string command = prefix + program_command(program);
    for (const auto& arg : args) command += ' ' + quoted(arg);
    command += streams.out.empty() ? " >" + quoted(out_path.string()) : " " + streams.out;
    command += streams.err.empty() ? " 2>" + quoted(err_path.string()) : " " + streams.err;

    // The shell makes the capture files before it starts the tool: where
    // they are missing, the command line never ran. Wine under load now and
    // then fails to start a process at all, either the shell or, with the
    // shell's status 9009 ("not recognised as a command"), the program the
    // shell started; that alone, and only once, is tried again.
    const auto run_once = [&] {
        std::filesystem::remove(out_path);
        std::filesystem::remove(err_path);
        const auto previous = std::filesystem::current_path();
        std::filesystem::current_path(work);
        const int status = run_command(command);
        std::filesystem::current_path(previous);
        return status;
    };
    int status = 0;
    const auto never_ran = [&] {
#if defined(_WIN32)
        if (status == kProgramNotStarted) return true;
#endif
        return (streams.out.empty() && !std::filesystem::exists(out_path)) ||
               (streams.err.empty() && !std::filesystem::exists(err_path));
    };
    status = run_once();
    if (never_ran()) status = run_once();
    if (never_ran()) {
        throw std::runtime_error("the shell did not run the tool, twice (status " +
                                 std::to_string(status) + "): " + command);
    }

    const auto captured = [&](bool sent_elsewhere, const std::filesystem::path& path, Lines lines) {
        return sent_elsewhere ? std::string() : lines(read_text(path));
    };
    RunResult result{status, captured(!streams.out.empty(), out_path, out_lines),
                     captured(!streams.err.empty(), err_path, err_lines)};
    std::filesystem::remove(out_path);
    std::filesystem::remove(err_path);
    return result;
}

std::string as_written(const std::string& text) {
    return text;
}

}  // namespace

std::string without_root_rights(bool& usable) {
    usable = true;
#if defined(_WIN32)
    return {};
#else
    if (geteuid() != 0) return {};
    const std::string prefix = "setpriv --bounding-set -dac_override,-dac_read_search ";
    // The probe: a file without read permission cannot be read so.
    const ScratchDir probe;
    const std::filesystem::path file = probe.path / "probe";
    write_file(file, Bytes(1, 0));
    std::filesystem::permissions(file, std::filesystem::perms::none);
    usable = run_command(prefix + "cat '" + file.string() + "' >/dev/null 2>&1") != 0;
    return usable ? prefix : std::string();
#endif
}

RunResult run_tool(const std::filesystem::path& work, const std::vector<std::string>& args,
                   const Streams& streams) {
    return run_in(ZOLVANE_IMAGES_EXE, work, args, {}, streams, unix_lines, unix_lines);
}

RunResult run_verify(const std::filesystem::path& work, const std::vector<std::string>& args,
                     const std::string& prefix) {
    return run_in(ZOLVANE_VERIFY_EXE, work, args, prefix, {}, as_written, as_written);
}

RunResult run_patch(const std::filesystem::path& work, const std::vector<std::string>& args,
                    const std::string& out, bool binary) {
    return run_in(ZOLVANE_PATCH_EXE, work, args, {}, {out, {}}, binary ? as_written : unix_lines,
                  unix_lines);
}

RunResult run_patch_with(const std::filesystem::path& work, const std::vector<std::string>& args,
                         const Streams& streams, const std::string& prefix) {
    return run_in(ZOLVANE_PATCH_EXE, work, args, prefix, streams, unix_lines, unix_lines);
}

RunResult run_verify_with(const std::filesystem::path& work, const std::vector<std::string>& args,
                          const Streams& streams, const std::string& prefix) {
    return run_in(ZOLVANE_VERIFY_EXE, work, args, prefix, streams, as_written, as_written);
}

#if defined(_WIN32)

namespace {

// The Unix path of a path on Wine's drive Z:, which is the Unix root.
std::string unix_path(const std::filesystem::path& path) {
    std::string text = path.string();
    if (text.size() >= 2 && text[1] == ':') text.erase(0, 2);
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

std::string shell_quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs `commands` by /bin/sh under Wine, in a subshell, and gives their
// status. Wine gives the starter no handle to wait on a Unix process with,
// so the shell leaves the status in a file beside `work`, named at the very
// end, and the file's name is waited for.
int run_posix_shell(const std::filesystem::path& work, const std::string& commands) {
    const std::string base = work.filename().string();
    const auto script = work.parent_path() / (base + ".sh");
    const auto part = work.parent_path() / (base + ".status.part");
    const auto status_path = work.parent_path() / (base + ".status");
    std::filesystem::remove(status_path);
    const std::string text = "(\n" + commands + "\n)\necho $? >" + shell_quoted(unix_path(part)) +
                             "\nmv " + shell_quoted(unix_path(part)) + ' ' +
                             shell_quoted(unix_path(status_path)) + '\n';
    write_file(script, Bytes(text.begin(), text.end()));

    std::wstring command =
        L"/bin/sh \"" + std::filesystem::path(unix_path(script)).wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (CreateProcessW(L"Z:\\bin\\sh", command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       &startup, &process) == 0) {
        throw std::runtime_error("cannot start /bin/sh under Wine");
    }
    constexpr int kWaits = 2400;  // of 50 ms: two minutes
    for (int i = 0; i < kWaits && !std::filesystem::exists(status_path); ++i) Sleep(50);
    if (!std::filesystem::exists(status_path)) {
        throw std::runtime_error("the POSIX shell left no status: " + text);
    }
    const int status = std::stoi(read_text(status_path));
    std::filesystem::remove(script);
    std::filesystem::remove(status_path);
    return status;
}

}  // namespace

RunResult run_tool_from_posix_shell(const std::filesystem::path& work, const Streams& streams) {
    return run_from_posix_shell(ZOLVANE_IMAGES_EXE, work, {}, streams);
}

RunResult run_from_posix_shell(const std::string& program, const std::filesystem::path& work,
                               const std::vector<std::string>& args, const Streams& streams,
                               bool byte_for_byte) {
    const std::string base = work.filename().string();
    const auto out_path = work.parent_path() / (base + ".stdout.txt");
    const auto err_path = work.parent_path() / (base + ".stderr.txt");
    const auto tool_status = work.parent_path() / (base + ".tool-status");
    // Each stream the case leaves alone goes to a pipe, which the tool does
    // not take for a file: standard output to the inner cat, standard error
    // by descriptor 4 to the outer one.
    std::string tool = shell_quoted(ZOLVANE_WINE_RUN) + ' ' + shell_quoted(program);
    for (const auto& arg : args) tool += ' ' + shell_quoted(arg);
    tool += ' ' + streams.out + ' ' + (streams.err.empty() ? "2>&4" : streams.err);
    std::string commands = "cd " + shell_quoted(unix_path(work)) + " || exit 1\n";
    commands += "{ { " + tool + "; echo $? >" + shell_quoted(unix_path(tool_status)) + "; }";
    commands += " | cat >" + shell_quoted(unix_path(out_path)) + "; }";
    commands += " 4>&1 | cat >" + shell_quoted(unix_path(err_path)) + "\n";
    commands += "exit \"$(cat " + shell_quoted(unix_path(tool_status)) + ")\"";
    const int status = run_posix_shell(work, commands);
    const auto captured = [&](bool sent_elsewhere, const std::filesystem::path& path) {
        if (sent_elsewhere) return std::string();
        return byte_for_byte ? read_text(path) : unix_lines(read_text(path));
    };
    RunResult result{status, captured(!streams.out.empty(), out_path),
                     captured(!streams.err.empty(), err_path)};
    for (const auto& path : {out_path, err_path, tool_status}) std::filesystem::remove(path);
    return result;
}

RunResult run_verify_on_console(const std::filesystem::path& work,
                                const std::vector<std::string>& args) {
    const std::string base = work.filename().string();
    const auto typescript = work.parent_path() / (base + ".typescript");
    std::string verify = shell_quoted(ZOLVANE_WINE_RUN) + ' ' + shell_quoted(ZOLVANE_VERIFY_EXE);
    for (const auto& arg : args) verify += ' ' + shell_quoted(arg);
    // script runs the command line it is given by the shell, quoted once more.
    std::string commands = "cd " + shell_quoted(unix_path(work)) + " || exit 1\n";
    commands += "script -qec " + shell_quoted(verify) + ' ' + shell_quoted(unix_path(typescript));
    commands += " </dev/null >/dev/null";
    const int status = run_posix_shell(work, commands);
    std::string shown = read_text(typescript);
    shown.erase(0, shown.find('\n') + 1);  // script's own first line
    std::filesystem::remove(typescript);
    return {status, shown, {}};
}

#endif

void expect_no_process_in(const std::filesystem::path& dir) {
#if defined(__linux__)
    namespace fs = std::filesystem;
    const fs::path root = fs::weakly_canonical(dir);
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        // A process that has ended, or is not ours to look at, has no link.
        const fs::path cwd = fs::read_symlink(entry.path() / "cwd", error);
        if (error ||
            std::mismatch(root.begin(), root.end(), cwd.begin(), cwd.end()).first != root.end()) {
            continue;
        }
        ADD_FAILURE() << "process " << pid << " was left running in " << cwd.string();
        kill(std::stoi(pid), SIGKILL);
    }
#else
    (void)dir;
#endif
}

Bytes sample_input(const char* name) {
    return read_file(std::filesystem::path(native_path(ZOLVANE_EXAMPLES_DIR)) / name);
}

std::vector<std::string> file_names(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string outputs_printed(std::size_t count) {
    std::string printed;
    for (std::size_t i = 0; i < count; ++i)
        printed += std::string("output to ") + kOutputs[i].name + "\n";
    return printed;
}

std::string listed(const char* ImageFormat::*field, const char* last_joint) {
    std::string words;
    for (std::size_t i = 0; i < kImageKinds; ++i) {
        if (i > 0) words += i + 1 == kImageKinds ? last_joint : ", ";
        words += kImageFormats[i].*field;
    }
    return words;
}

std::vector<std::string> run_file_names(std::vector<std::string> others) {
    std::vector<std::string> names = std::move(others);
    names.insert(names.end(), std::begin(kInputNames), std::end(kInputNames));
    for (const OutputFile& output : kOutputs) names.emplace_back(output.name);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace zolvane::test
