#include "checks/held_file.hpp"

#include <cstdio>
#include <system_error>

namespace zolvane {

FileReport look_up_file(const std::filesystem::path& dir, const char* name) {
    namespace fs = std::filesystem;
    FileReport report;
    report.name = name;
    const fs::path path = dir / name;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found) return report;
    report.state = FileState::unreadable;
    if (error) {
        report.problem = "cannot look it up";
    } else if (status.type() == fs::file_type::directory) {
        report.problem = "a directory, not a file";
    } else if (status.type() != fs::file_type::regular) {
        // A device or a pipe may never end, or never give a byte.
        report.problem = "not a regular file";
    } else {
        report.size = fs::file_size(path, error);
        if (error) {
            report.problem = "cannot tell its size";
        } else {
            report.state = FileState::held;
        }
    }
    return report;
}

HeldFile hold_file(const std::filesystem::path& dir, const char* name, std::size_t limit) {
    HeldFile file{look_up_file(dir, name), {}};
    if (file.report.state != FileState::held) return file;
    const std::uint64_t wanted = file.report.size < limit ? file.report.size : limit;
    std::FILE* in = std::fopen((dir / name).string().c_str(), "rb");
    if (in == nullptr) {
        file.report.state = FileState::unreadable;
        file.report.problem = "cannot open it for reading";
        return file;
    }
    file.bytes.resize(static_cast<std::size_t>(wanted));
    const std::size_t got = std::fread(file.bytes.data(), 1, file.bytes.size(), in);
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);  // read only: nothing of it is lost on a failed close
    if (failed) {
        file.report.state = FileState::unreadable;
        file.report.problem = "cannot read it";
    } else if (got != file.bytes.size()) {
        file.report.state = FileState::unreadable;
        file.report.problem = "it became shorter while it was read";
    }
    if (file.report.state != FileState::held) file.bytes.clear();
    return file;
}

}  // namespace zolvane
