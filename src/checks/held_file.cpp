#include "checks/held_file.hpp"

#include <cstdio>
#include <system_error>

#include "checks/path_name.hpp"

namespace zolvane {

FileReport look_up_file(const std::filesystem::path& dir, const char* name) {
    namespace fs = std::filesystem;
    FileReport report;
    report.name = name;
    const fs::path path = dir / path_of(name);
    // One lookup tells all: the size of a regular file, or why there is none.
    std::error_code error;
    report.size = fs::file_size(path, error);
    if (!error) {
        report.state = FileState::held;
        return report;
    }
    report.size = 0;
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
        report.problem = "cannot tell its size";
    }
    return report;
}

HeldFile hold_file(const std::filesystem::path& dir, const char* name,
                   std::span<std::uint8_t> room) {
    return hold_looked_up(dir, look_up_file(dir, name), room);
}

HeldFile hold_looked_up(const std::filesystem::path& dir, const FileReport& looked_up,
                        std::span<std::uint8_t> room) {
    HeldFile file{looked_up, {}};
    const char* name = file.report.name;
    if (file.report.state != FileState::held) return file;
    const std::uint64_t wanted = file.report.size < room.size() ? file.report.size : room.size();
    std::FILE* in = std::fopen((dir / path_of(name)).string().c_str(), "rb");
    if (in == nullptr) {
        file.report.state = FileState::unreadable;
        file.report.problem = "cannot open it for reading";
        return file;
    }
    const auto into = room.first(static_cast<std::size_t>(wanted));
    // Unbuffered: the bytes go straight into the room, in one read.
    std::setvbuf(in, nullptr, _IONBF, 0);
    const std::size_t got = std::fread(into.data(), 1, into.size(), in);
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);  // read only: nothing of it is lost on a failed close
    if (failed) {
        file.report.state = FileState::unreadable;
        file.report.problem = "cannot read it";
    } else if (got != into.size()) {
        file.report.state = FileState::unreadable;
        file.report.problem = "it became shorter while it was read";
    } else {
        file.bytes = into;
    }
    return file;
}

}  // namespace zolvane
