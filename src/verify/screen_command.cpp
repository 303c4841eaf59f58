#include "verify/screen_command.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>

#include "checks/held_file.hpp"
#include "checks/made_images.hpp"
#include "checks/path_name.hpp"
#include "checks/report.hpp"
#include "checks/text.hpp"
#include "io/file_names.hpp"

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
    return {kStatusTrouble, file + ": error: " + why + "\n"};
}

}  // namespace

ScreenShown show_screen(const std::string& file, ScreenView view) {
    static_assert(static_cast<int>(Holder::tape) == static_cast<int>(ImageKind::tape) &&
                  static_cast<int>(Holder::raw) == static_cast<int>(ImageKind::raw) &&
                  static_cast<int>(Holder::d88) == static_cast<int>(ImageKind::d88));
    const std::string name = file.empty() ? kTapeFileName : file;
    const std::filesystem::path path = path_of(name);
    std::filesystem::path dir = path.parent_path();
    if (dir.empty()) dir = ".";
    const std::string base = path.filename().string();

    const FileReport found = look_up_file(dir, base.c_str());
    if (found.state == FileState::absent) return trouble(name, "no such file");
    if (found.state == FileState::unreadable) return trouble(name, found.problem);
    std::optional<Holder> holder = holder_by_name(path);
    if (!holder) holder = holder_by_size(found.size);
    if (!holder) {
        return trouble(name, "cannot tell which image it is: name it .p6, .dsk, .d88 or .bin");
    }

    if (*holder == Holder::program) {
        static ProgramImage image;
        const Made made = make_program_image(dir, base.c_str(), image);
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
    const HeldFile held =
        hold_file(dir, base.c_str(), std::span(room).first(image_file_of(kind).size));
    if (held.report.state != FileState::held) return trouble(name, held.report.problem);
    const std::optional<FinishedScreen> screen = screen_of(kind, held.bytes);
    if (!screen) {
        return trouble(name, printed("ends before the screen does (%llu bytes)",
                                     static_cast<unsigned long long>(held.report.size)));
    }
    return {kStatusPassed, screen_text(*screen, view)};
}

}  // namespace zolvane
