// zolvane-patch: shows what a patch file changes, and makes the patch
// records that turn a changed image back into what zolvane-images writes.
#include <cstdio>
#include <span>
#include <string>

#include "command_line/program_texts.hpp"
#include "io/process_guard.hpp"
#include "io/standard_output.hpp"
#include "patch/command_line.hpp"
#include "patch/make_command.hpp"
#include "patch/say.hpp"
#include "patch/show_command.hpp"

namespace {

using namespace zolvane;

// Also the status when output cannot be written. It equals the 2 by which make says that nothing
// could be made, and stays apart from its 1 for remaining differences.
constexpr int kUsageError = 2;

// The options and exit statuses here repeat what the parser and make do, so a change there needs
// one here; help_ending() supplies the closing lines.
constexpr const char* kHelp =
    "Usage: zolvane-patch [show [--json] [FILE]]\n"
    "       zolvane-patch make [--fresh] [--undo] [-o FILE] IMAGE\n"
    "       zolvane-patch make [--fresh] [--undo] [-o FILE] [--codes | --attributes] TEXT\n"
    "\n"
    "show lists the records of the patch file FILE (by default patch.bin):\n"
    "what each changes, what changes nothing, what later records replace.\n"
    "  --json             the same as one JSON object\n"
    "\n"
    "make writes the patch records that make zolvane-images write IMAGE (a\n"
    "tape image, raw disk image or D88 image) again, from zolvane.bin,\n"
    "patch.bin and loader.bin in the current directory, to standard output:\n"
    "  zolvane-patch make edited.d88 >> patch.bin\n"
    "  -o, --output=FILE  the whole patch file, patch.bin and the new records,\n"
    "                     into FILE, replaced only once it is complete\n"
    "  --fresh            without the present records: the patch that alone\n"
    "                     makes IMAGE\n"
    "  --undo             records even where they undo patch.bin's own: an\n"
    "                     IMAGE older than zolvane.bin or patch.bin that differs\n"
    "                     at bytes patch.bin writes is refused without it\n"
    "TEXT, a file ending in .txt, is the screen as zolvane-verify --screen\n"
    "prints it, edited; the records make that screen:\n"
    "  --codes            TEXT is the view of --screen --codes\n"
    "  --attributes       TEXT is the view of --screen --attributes\n"
    "Exit status of make: 0 the records make IMAGE or TEXT, 1 differences no\n"
    "record can carry remain, 2 nothing could be made.\n"
    "\n"
    "  -h, --help         this text\n"
    "  --version          the version, the copyright and the licence\n";

// --help and --version: on standard output, or status 2 where it fails.
int print_text(const std::string& text) {
    const bool written = std::fputs(text.c_str(), stdout) >= 0;
    // The flush comes first in the condition so that it runs even after a failed fputs. It is
    // needed because fputs may only fill the buffer, and a full disk would then show up only here.
    return std::fflush(stdout) == 0 && written ? 0 : kUsageError;
}

}  // namespace

// Parses the arguments, then either prints a text, lists a patch file or hands the request to
// make, whose result becomes the exit status.
int main(int argc, char** argv) {
    // Asked before guard_process(), which opens /dev/null in place of a closed stream; afterwards
    // a closed standard output would look open.
    const bool output_was_closed = standard_output_closed();
    guard_process();
    // A caller may start the program with argc 0; the span is then empty and argv is not stepped
    // past its end.
    const std::span<const char* const> args(argv + (argc > 0 ? 1 : 0),
                                            static_cast<std::size_t>(argc > 0 ? argc - 1 : 0));
    PatchCommand command = parse_patch_command_line(args);
    // An error is judged before the mode, so a faulty command line runs no command, whatever mode
    // was parsed.
    if (!command.error.empty()) {
        std::fputs(usage_error_text(kProgramName, command.error).c_str(), stderr);
        return kUsageError;
    }
    switch (command.mode) {
        case PatchMode::help:
            return print_text(std::string(kHelp) + help_ending(kProgramName));
        case PatchMode::version:
            return print_text(version_text(kProgramName));
        case PatchMode::show:
            // Closed at the start, standard output would take the listing
            // into /dev/null, which the guard opened there.
            if (output_was_closed) {
                say("cannot write standard output\n");
                return kUsageError;
            }
            return show_patch_file(command.file, command.json);
        case PatchMode::make:
            break;
    }
    // Passed on rather than refused here, because make with -o FILE does not need standard output;
    // only a run without -o stops on it.
    command.make.output_was_closed = output_was_closed;
    return make_patch_records(command.make);
}
