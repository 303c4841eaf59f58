#include "verify/screen_command.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <string>

#include "checks/held_file.hpp"
#include "checks/input_unreadable.hpp"
#include "checks/report.hpp"
#include "io/file_name.hpp"
#include "io/file_names.hpp"
#include "media/image_formats.hpp"
#include "words/cannot_open.hpp"
#include "words/printed.hpp"
#include "words/shown_name.hpp"

namespace zolvane {

namespace {

// The ending of a file name, in lower case: ".p6".
std::string ending_of(const std::filesystem::path& path) {
    // std::filesystem counts a leading dot as part of the name, so a file called just ".p6" has no
    // ending here. The lambda takes an unsigned char because std::tolower() is undefined for
    // negative values, which a plain char may hold for bytes above 127.
    std::string ending = path.extension().string();
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ending;
}

// A file that ends as "zolvane.bin" does is a program image.
bool names_program_image(const std::filesystem::path& path) {
    // Only the ending is compared, so a file of another name with the same ending is taken as a
    // program image as well.
    return ending_of(path) == ending_of(kProgramFileName);
}

ScreenShown trouble(const std::string& file, const std::string& why) {
    return {kStatusTrouble, {}, {{shown_name(file), Severity::error, why}}};
}

// The screen of `opened`, the file `name` in `dir`, whose name is `path`.
ScreenShown show_opened(const std::string& name, const std::filesystem::path& dir,
                        FileToCheck& opened, const std::filesystem::path& path, ScreenView view) {
    if (opened.report.state == FileState::absent) {
        return trouble(name, cannot_open_words("it", opened.reason));
    }
    if (opened.report.state == FileState::unreadable) return trouble(name, opened.report.problem);
    const bool program = names_program_image(path);
    std::optional<ImageKind> kind = kind_by_ending(ending_of(path));
    if (!program && !kind) kind = kind_by_size(opened.report.size);
    if (!program && !kind) {
        return trouble(name, "cannot tell which image it is: name it " + image_endings(", ") +
                                 " or " + ending_of(kProgramFileName));
    }

    if (program) {
        FileToCheck patch = open_checked(dir, kPatchFileName);
        const std::string patch_name = system_name(dir / kPatchFileName);
        if (patch.report.state == FileState::absent) {
            return trouble(patch_name, cannot_open_words("it", patch.reason));
        }
        if (patch.report.state == FileState::unreadable) {
            return trouble(patch_name, patch.report.problem);
        }
        static ProgramImage image;
        OpenedInputs inputs = {opened.stream, patch.stream, nullptr};
        const PipelineResult made = make_program_image(inputs, image);
        close_checked(patch);
        if (made.step == PipelineStep::made) {
            return {kStatusPassed, screen_text(screen_of(image), view), {}};
        }
        if (!input_unreadable(made)) {
            return {kStatusFailed,
                    {},
                    {{file_name_of(made.input), Severity::error, bad_record_line(made)}}};
        }
        // The program image under the name it was given.
        const char* file =
            made.input == PipelineInput::program ? opened.report.name : file_name_of(made.input);
        return trouble(system_name(dir / file), kInputUnreadable);
    }

    static D88Image room;  // room for the largest image
    const HeldFile held = hold_opened(opened, std::span(room).first(image_format(*kind).size));
    if (held.report.state != FileState::held) return trouble(name, held.report.problem);
    const std::optional<FinishedScreen> screen = screen_of(*kind, held.bytes);
    if (!screen) {
        return trouble(name, printed("ends before the screen does (%llu bytes)",
                                     static_cast<unsigned long long>(held.report.size)));
    }
    return {kStatusPassed, screen_text(*screen, view), {}};
}

}  // namespace

ScreenShown show_screen(const std::string& file, ScreenView view) {
    const std::string name = file.empty() ? kScreenFileName : file;
    const std::filesystem::path path = path_of(name);
    std::filesystem::path dir = path.parent_path();
    if (dir.empty()) dir = ".";
    const std::string base = system_name(path.filename());

    FileToCheck opened = open_checked(dir, base.c_str());
    ScreenShown shown = show_opened(name, dir, opened, path, view);
    close_checked(opened);
    return shown;
}

}  // namespace zolvane
