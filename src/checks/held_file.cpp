#include "checks/held_file.hpp"

#include <string>
#include <system_error>

#include "io/file_name.hpp"
#include "io/input_file.hpp"
#include "words/cannot_open.hpp"
#include "words/shown_name.hpp"

namespace zolvane {

namespace {

bool watching = false;
WatchedStreams streams;
InputTypes taken = InputTypes::regular_files;

// A device or a pipe may never end, or never give a byte.
const char* problem_of_kind(bool directory) {
    return directory ? "a directory, not a file" : "not a regular file";
}

// Why `path` did not open, as the system gave `reason`: told by its name,
// for the words alone. Absent leaves the problem empty.
void tell_why_not_opened(const std::filesystem::path& path, int reason, FileReport& report) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found) {
        std::error_code link_error;
        // A name that leads nowhere is still a name that an emulator, or the
        // tool, would meet: the tool writes through it.
        if (fs::symlink_status(path, link_error).type() == fs::file_type::symlink) {
            report.state = FileState::unreadable;
            report.problem = "a link to nothing";
        }
        return;
    }
    report.state = FileState::unreadable;
    if (error) {
        report.problem = "cannot look it up";
    } else if (status.type() == fs::file_type::directory) {
        report.problem = problem_of_kind(true);
    } else if (status.type() != fs::file_type::regular) {
        report.problem = problem_of_kind(false);
    } else {
        report.problem = cannot_open_words("it", reason);
    }
}

}  // namespace

std::string path_words(const std::filesystem::path& dir, const char* name) {
    if (dir == ".") return name;
    const std::u8string path = (dir / path_of(name)).u8string();
    return {path.begin(), path.end()};
}

FileToCheck open_checked(const std::filesystem::path& dir, const char* name) {
    FileToCheck file;
    file.report.name = name;
    const std::filesystem::path path = dir / path_of(name);
    const std::string system = system_name(path);
    const OpenedForReading input = open_for_reading(system.c_str(), taken);
    if (input.outcome == InputOutcome::cannot_open) {
        // A file that this reader may not open may still take a writer's
        // bytes: as its name leads.
        if (watching) {
            note_run_file(streams, identity_of_name(system.c_str()),
                          shown_name(path_words(dir, name)));
        }
        file.reason = input.reason;
        tell_why_not_opened(path, input.reason, file.report);
        return file;
    }
    if (watching) note_run_file(streams, input.file.id, shown_name(path_words(dir, name)));
    file.report.state = FileState::unreadable;
    if (input.outcome == InputOutcome::wrong_type) {
        file.report.problem = problem_of_kind(input.type == FileType::directory);
        return file;
    }
    // Unbuffered: the readers ask for whole blocks, which go straight into
    // their storage.
    std::setvbuf(input.stream, nullptr, _IONBF, 0);
    file.report.state = FileState::held;
    file.report.size = input.size;
    file.stream = input.stream;
    file.id = input.file.id;
    return file;
}

void close_checked(FileToCheck& file) {
    if (file.stream != nullptr) std::fclose(file.stream);
    file.stream = nullptr;
}

HeldFile hold_opened(FileToCheck& file, std::span<std::uint8_t> room) {
    HeldFile held{file.report, {}};
    if (file.stream == nullptr) return held;
    const bool whole = file.report.size <= room.size();
    const auto into = room.first(static_cast<std::size_t>(whole ? file.report.size : room.size()));
    const std::size_t got = std::fread(into.data(), 1, into.size(), file.stream);
    std::uint8_t past = 0;
    // One byte past all of it: a file that has more than its size said.
    const bool longer = whole && got == into.size() && std::fread(&past, 1, 1, file.stream) == 1;
    if (std::ferror(file.stream) != 0) {
        held.report.state = FileState::unreadable;
        held.report.problem = "cannot read it";
    } else if (got != into.size()) {
        held.report.state = FileState::unreadable;
        held.report.problem = "it became shorter while it was read";
    } else if (longer) {
        held.report.state = FileState::unreadable;
        held.report.problem = "it became longer while it was read";
    } else {
        held.bytes = into;
    }
    return held;
}

void take_inputs(InputTypes takes) {
    taken = takes;
}

void watch_standard_streams_while_checking() {
    streams = watch_standard_streams();
    watching = true;
}

const WatchedStreams& watched_streams() {
    return streams;
}

}  // namespace zolvane
