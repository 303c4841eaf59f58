#include "verify/screen_command.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>

#include "checks/held_file.hpp"
#include "checks/made_images.hpp"
#include "checks/report.hpp"
#include "checks/text.hpp"
#include "io/file_names.hpp"
#include "verify/json_writer.hpp"

namespace zolvane {

namespace {

enum class Holder { tape, raw, d88, program };

std::optional<Holder> holder_by_name(const std::filesystem::path& path) {
    std::string ending = path.extension().string();
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ending == ".p6") return Holder::tape;
    if (ending == ".dsk") return Holder::raw;
    if (ending == ".d88") return Holder::d88;
    if (ending == ".bin") return Holder::program;
    return std::nullopt;
}

std::optional<Holder> holder_by_size(std::uint64_t size) {
    for (const ImageFile& image_file : kImageFiles) {
        if (image_file.size == size) return static_cast<Holder>(image_file.kind);
    }
    return std::nullopt;
}

ScreenShown trouble(const std::string& file, const std::string& why) {
    return {kStatusTrouble, shown_name(file) + ": error: " + why + "\n"};
}

// The screen of `opened`, the file `name` in `dir`, whose name is `path`.
ScreenShown show_opened(const std::string& name, const std::filesystem::path& dir,
                        OpenedFile& opened, const std::filesystem::path& path, ScreenView view) {
    if (opened.report.state == FileState::absent) return trouble(name, "no such file");
    if (opened.report.state == FileState::unreadable) return trouble(name, opened.report.problem);
    std::optional<Holder> holder = holder_by_name(path);
    if (!holder) holder = holder_by_size(opened.report.size);
    if (!holder) {
        return trouble(name, "cannot tell which image it is: name it .p6, .dsk, .d88 or .bin");
    }

    if (*holder == Holder::program) {
        OpenedFile patch = open_checked(dir, kPatchFileName);
        const std::string patch_name = (dir / kPatchFileName).string();
        if (patch.report.state == FileState::absent) {
            return trouble(patch_name, "cannot open it for reading");
        }
        if (patch.report.state == FileState::unreadable) {
            return trouble(patch_name, patch.report.problem);
        }
        static ProgramImage image;
        const Made made =
            make_program_image({opened.stream, patch.stream, nullptr}, opened.report.name, image);
        close_checked(patch);
        switch (made.outcome) {
            case MadeOutcome::made:
                return {kStatusPassed, screen_text(screen_of(image), view)};
            case MadeOutcome::bad_patch:
                return {kStatusFailed, std::string(made.file) + ": " + made.message + "\n"};
            case MadeOutcome::unreadable:
                break;
        }
        return trouble((dir / made.file).string(), made.message);
    }

    const auto kind = static_cast<ImageKind>(*holder);
    static D88Image room;  // room for the largest image
    const HeldFile held = hold_opened(opened, std::span(room).first(image_file_of(kind).size));
    if (held.report.state != FileState::held) return trouble(name, held.report.problem);
    const std::optional<FinishedScreen> screen = screen_of(kind, held.bytes);
    if (!screen) {
        return trouble(name, printed("ends before the screen does (%llu bytes)",
                                     static_cast<unsigned long long>(held.report.size)));
    }
    return {kStatusPassed, screen_text(*screen, view)};
}

}  // namespace

ScreenShown show_screen(const std::string& file, ScreenView view) {
    static_assert(static_cast<int>(Holder::tape) == static_cast<int>(ImageKind::tape) &&
                  static_cast<int>(Holder::raw) == static_cast<int>(ImageKind::raw) &&
                  static_cast<int>(Holder::d88) == static_cast<int>(ImageKind::d88));
    const std::string name = file.empty() ? kTapeFileName : file;
    const std::filesystem::path path = name;
    std::filesystem::path dir = path.parent_path();
    if (dir.empty()) dir = ".";
    const std::string base = path.filename().string();

    OpenedFile opened = open_checked(dir, base.c_str());
    ScreenShown shown = show_opened(name, dir, opened, path, view);
    close_checked(opened);
    return shown;
}

}  // namespace zolvane
