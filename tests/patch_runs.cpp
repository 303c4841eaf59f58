#include "patch_runs.hpp"

#include <stdexcept>

#include "support/files.hpp"

namespace zolvane::test {

namespace {

std::string quoted(const std::string& text) {
    return '"' + text + '"';
}

std::string text_of(const std::filesystem::path& path, bool binary) {
    const Bytes bytes = read_file(path);
    std::string text(bytes.begin(), bytes.end());
#if defined(_WIN32)
    if (!binary) {
        std::string lines;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
            lines += text[i];
        }
        return lines;
    }
#else
    (void)binary;
#endif
    return text;
}

}  // namespace

RunResult run_patch(const std::filesystem::path& work, const std::vector<std::string>& args,
                    const std::string& out, bool binary) {
    const std::string base = work.filename().string();
    const auto out_path = work.parent_path() / (base + ".patch-out");
    const auto err_path = work.parent_path() / (base + ".patch-err");
    std::string command = program_command(ZOLVANE_PATCH_EXE);
    for (const auto& arg : args) command += ' ' + quoted(arg);
    command += out.empty() ? " >" + quoted(out_path.string()) : ' ' + out;
    command += " 2>" + quoted(err_path.string());
    std::filesystem::remove(out_path);
    std::filesystem::remove(err_path);
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(work);
    const int status = run_command(command);
    std::filesystem::current_path(previous);
    if (!std::filesystem::exists(err_path)) {
        throw std::runtime_error("the shell did not run zolvane-patch: " + command);
    }
    RunResult result{status, out.empty() ? text_of(out_path, binary) : std::string(),
                     text_of(err_path, false)};
    std::filesystem::remove(out_path);
    std::filesystem::remove(err_path);
    return result;
}

std::size_t payload_offset_in(const std::string& image, std::size_t p) {
    if (image == "zolvane2.p6") return 16 + p;
    if (image == "zolvane.dsk") return 4096 + p;
    return 688 + (16 + p / 256) * 272 + 16 + p % 256;
}

}  // namespace zolvane::test
