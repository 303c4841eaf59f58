// zolvane-verify: checks the images that zolvane-images writes, and shows
// the text screen they hold. It only reads: no file is created, changed or
// removed. What it finds, or shows, goes to standard output; what kept it
// from its work, and a usage error, to standard error.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "checks/check_directory.hpp"
#include "checks/held_file.hpp"
#include "command_line/program_texts.hpp"
#include "io/console.hpp"
#include "io/file_name.hpp"
#include "io/process_guard.hpp"
#include "io/standard_output.hpp"
#include "io/stream_files.hpp"
#include "media/image_formats.hpp"
#include "screen/screen_view.hpp"
#include "verify/command_line.hpp"
#include "verify/json_report.hpp"
#include "verify/map_words.hpp"
#include "verify/screen_command.hpp"
#include "verify/where_command.hpp"
#include "verify/words_report.hpp"
#include "words/json_writer.hpp"

namespace {

using namespace zolvane;

constexpr const char* kProgram = "zolvane-verify";

// The help's width: no line is longer.
constexpr std::size_t kHelpWidth = 72;
// Where an option's words start.
constexpr std::size_t kOptionIndent = 16;

// `words` after `lead` on a line, wrapped at kHelpWidth with each further
// line indented by `indent`; ends with a line end.
std::string wrapped(const std::string& lead, std::size_t indent, const std::string& words) {
    std::string text;
    std::string line = lead;
    bool empty = true;  // nothing of `words` on the line yet
    std::size_t at = 0;
    while (at < words.size()) {
        std::size_t end = words.find(' ', at);
        if (end == std::string::npos) end = words.size();
        const std::string word = words.substr(at, end - at);
        at = end + 1;
        if (!empty && line.size() + 1 + word.size() > kHelpWidth) {
            text += line + "\n";
            line = std::string(indent, ' ');
            empty = true;
        }
        line += (empty ? "" : " ") + word;
        empty = false;
    }
    return text + line + "\n";
}

// The text of --help, each list of images from the registry.
std::string help_text() {
    std::string images;
    for (const ImageFormat& format : kImageFormats) {
        images += std::string(images.empty() ? "" : ", ") + format.file_name;
    }
    // The images --map draws, the first it looks for first.
    std::vector<const ImageFormat*> drawn;
    for (const ImageFormat& format : kImageFormats) {
        if (format.map_rank > 0) drawn.push_back(&format);
    }
    std::ranges::sort(drawn, [](const ImageFormat* a, const ImageFormat* b) {
        return a->map_rank > b->map_rank;
    });
    // "DIR's a (or else b, or else c)"
    std::string mapped = "DIR's";
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        mapped += std::string(i == 0   ? " "
                              : i == 1 ? " (or else "
                                       : ", or else ") +
                  drawn[i]->file_name;
    }
    if (drawn.size() > 1) mapped += ")";
    return wrapped({}, 0,
                   "Checks the images that zolvane-images writes (" + images +
                       ") in DIR, by default the current directory: each against its format, "
                       "against each other, and, where zolvane.bin, patch.bin and loader.bin are "
                       "there too, against the images they make. It only reads.") +
           "\n"
           "  --json        the findings as one JSON object; with --map and --where,\n"
           "                theirs\n" +
           wrapped("  --map         ", kOptionIndent,
                   "the disk in " + mapped +
                       " as one line of marks per track, checked against the inputs") +
           "  --where CELL  where screen cell CELL (0-1023), or ROW,COLUMN (from 0),\n"
           "                lies in each image\n" +
           wrapped("  --screen      ", kOptionIndent,
                   std::string("show the text screen held in FILE (an image, or zolvane.bin with "
                               "patch.bin beside it; by default ") +
                       kScreenFileName + "), its characters in UTF-8") +
           "  --codes       with --screen: the character codes, in hexadecimal\n"
           "  --attributes  with --screen: the attributes, in hexadecimal\n"
           "  --table       with --screen: the characters as a hex editor's table\n"
           "  -h, --help    this text\n"
           "  --version     the version, the copyright and the licence\n"
           "\n"
           "Exit status: 0 every check passed (warnings allowed), 1 a check failed,\n"
           "2 it could not do its work.\n";
}

// `text` on standard output, then the lines of `errors` on standard error.
// Nothing reaches a standard stream that is one of the files looked at, or
// may be one: the refusal is said on the other stream where that one is
// safe.
int finish(const std::string& text, int status, std::span<const Diagnostic> errors = {}) {
    if (const std::optional<StreamRefusal> refusal = stream_refusal(watched_streams())) {
        say_refusal(*refusal, "zolvane-verify: ");
        return kStatusTrouble;
    }
    const bool written = text.empty() || put_text(stdout, text);
    std::string said = error_lines(errors);
    if (!written) said += "zolvane-verify: cannot write to standard output\n";
    if (!said.empty() && !put_text(stderr, said)) return kStatusTrouble;
    return written ? status : kStatusTrouble;
}

}  // namespace

int main(int argc, char** argv) {
    guard_process();
    // The checks read each file to its size: a FIFO or a device may never
    // end, and is told as no regular file, not read.
    take_inputs(InputTypes::regular_files);
    watch_standard_streams_while_checking();
    // The same bytes as on every system: UTF-8 and "\n", untranslated.
    set_binary_mode(stdout);
    set_binary_mode(stderr);
    const std::span<const char* const> args(argv + (argc > 0 ? 1 : 0),
                                            static_cast<std::size_t>(argc > 0 ? argc - 1 : 0));
    const Command command = parse_command_line(args);
    if (!command.error.empty()) {
        put_text(stderr, usage_error_text(kProgram, command.error));
        return kStatusTrouble;
    }
    switch (command.mode) {
        case Mode::help:
            return finish(std::string(kUsage) + "\n" + help_text() + help_ending(kProgram),
                          kStatusPassed);
        case Mode::version:
            return finish(version_text(kProgram), kStatusPassed);
        case Mode::screen: {
            const ScreenShown shown = show_screen(command.operand, command.view);
            return finish(shown.text, shown.status, shown.errors);
        }
        case Mode::table:
            return finish(hex_editor_table(), kStatusPassed);
        case Mode::where:
            return finish(command.json ? where_json(command.cell) : where_words(command.cell),
                          kStatusPassed);
        case Mode::check:
        case Mode::map:
            break;
    }
    const std::string dir = command.operand.empty() ? "." : command.operand;
    if (command.mode == Mode::map) {
        std::optional<DiskMap> map;
        const Report report = check_directory(path_of(dir), dir, &map);
        return finish(command.json ? json_report(report, &map) : map_words(report, map),
                      map_status(report, map), map_errors(report, map));
    }
    const Report report = check_directory(path_of(dir), dir);
    return finish(command.json ? json_report(report) : words_report(report), exit_status(report),
                  report_errors(report));
}
