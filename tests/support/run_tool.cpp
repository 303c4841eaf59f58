#include "support/run_tool.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>

#if !defined(_WIN32)
#include <sys/wait.h>
#endif

namespace zolvane::test {

namespace {

std::string quoted(const std::string& text) { return '"' + text + '"'; }

int exit_status_of(int system_result) {
#if defined(_WIN32)
    return system_result;
#else
    return WIFEXITED(system_result) ? WEXITSTATUS(system_result) : 128 + WTERMSIG(system_result);
#endif
}

std::string read_text(const std::filesystem::path& path) {
    const Bytes bytes = read_file(path);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

RunResult run_tool(const std::filesystem::path& work, const std::vector<std::string>& args) {
    const auto out_path = work.parent_path() / "stdout.txt";
    const auto err_path = work.parent_path() / "stderr.txt";
    std::string command = quoted(ZOLVANE_IMAGES_EXE);
    for (const auto& arg : args) command += ' ' + quoted(arg);
    command += " >" + quoted(out_path.string()) + " 2>" + quoted(err_path.string());

    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(work);
    const int result = std::system(command.c_str());
    std::filesystem::current_path(previous);

    return RunResult{exit_status_of(result), read_text(out_path), read_text(err_path)};
}

std::vector<std::string> file_names(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace zolvane::test
