/*
 * Turns the program's arguments into a PatchCommand in two passes: first the options in front of
 * the command word, then the rest against that command's own option table. Options come back as
 * row numbers of the table they were parsed with, which the constants below name. In each pass
 * --help or --version is looked for before a fault is reported. A fault is put into the command's
 * error as words, and the other members may then be partly filled.
 */
#include "patch/command_line.hpp"

#include <array>
#include <optional>
#include <string_view>

#include "command_line/options.hpp"
#include "patch/image_recognition.hpp"

namespace zolvane {

namespace {

// Every table starts with --help and --version; then a command's own.
constexpr std::size_t kHelp = 0;
constexpr std::size_t kVersion = 1;
// Row 2 is --json in one table and --fresh in the other, so a row number means something only
// together with the table it was parsed against.
constexpr std::size_t kJson = 2;   // show's
constexpr std::size_t kFresh = 2;  // make's; then -o
constexpr std::size_t kOutput = 3;
constexpr std::size_t kCodes = 4;
constexpr std::size_t kAttributes = 5;
constexpr std::size_t kUndo = 6;

// The last column is true for an option that takes a value, here only --output.
constexpr std::array<OptionRow, 2> kBeforeCommand{{
    {"help", 'h', false},
    {"version", '\0', false},
}};
constexpr std::array<OptionRow, 3> kShowOptions{{
    {"help", 'h', false},
    {"version", '\0', false},
    {"json", '\0', false},
}};
constexpr std::array<OptionRow, 7> kMakeOptions{{
    {"help", 'h', false},
    {"version", '\0', false},
    {"fresh", '\0', false},
    {"output", 'o', true},
    {"codes", '\0', false},
    {"attributes", '\0', false},
    {"undo", '\0', false},
}};
static_assert(valid_option_table(kBeforeCommand));
static_assert(valid_option_table(kShowOptions));
static_assert(valid_option_table(kMakeOptions));
// Ties the row constants to the tables: a row put in or moved without renumbering stops the build
// instead of setting the wrong option.
static_assert(
    kShowOptions[kHelp].long_name == "help" && kMakeOptions[kVersion].long_name == "version" &&
    kShowOptions[kJson].long_name == "json" && kMakeOptions[kFresh].long_name == "fresh" &&
    kMakeOptions[kOutput].long_name == "output" && kMakeOptions[kCodes].long_name == "codes" &&
    kMakeOptions[kAttributes].long_name == "attributes" && kMakeOptions[kUndo].long_name == "undo");

// --help or --version, the first of them among `parsed`'s options, into
// `command`; false where there is neither.
bool asked_for_text(const ParsedArguments& parsed, PatchCommand& command) {
    for (const FoundOption& found : parsed.options) {
        if (found.row == kHelp || found.row == kVersion) {
            command.mode = found.row == kHelp ? PatchMode::help : PatchMode::version;
            return true;
        }
    }
    return false;
}

std::string extra_operand(const std::string& operand) {
    return "extra operand '" + operand + "'";
}

void take_show(const ParsedArguments& parsed, PatchCommand& command) {
    command.mode = PatchMode::show;
    // Giving --json twice is the same as giving it once.
    for (const FoundOption& found : parsed.options)
        command.json = command.json || found.row == kJson;
    if (parsed.operands.size() > 1) {
        command.error = extra_operand(parsed.operands[1]);
    } else if (!parsed.operands.empty()) {
        command.file = parsed.operands[0];
    }
}

// Options are judged before operands, so a clash of options is reported even where IMAGE is
// missing too. Relies on --help, --version and parse faults having been dealt with by the caller.
void take_make(const ParsedArguments& parsed, PatchCommand& command) {
    command.mode = PatchMode::make;
    bool have_output = false;
    // Stays empty when neither is given, which lets the operand checks tell a view asked for from
    // the default one.
    std::optional<ScreenView> hex_view;  // --codes or --attributes
    for (const FoundOption& found : parsed.options) {
        if (found.row == kFresh) {
            command.make.fresh = true;
        } else if (found.row == kUndo) {
            command.make.undo = true;
        } else if (found.row == kCodes || found.row == kAttributes) {
            const ScreenView view =
                found.row == kCodes ? ScreenView::codes : ScreenView::attributes;
            // Only two different views clash; --codes given twice passes.
            if (hex_view && *hex_view != view) {
                command.error = "--codes and --attributes read different views; give one";
                return;
            }
            hex_view = view;
        } else if (have_output) {  // -o: --help and --version are taken before
            command.error = "-o FILE is given twice";
            return;
        } else if (found.value.empty()) {
            // Tested after the repeat: `-o a -o ""` is reported as given twice, a single `-o ""`
            // as empty.
            command.error = "an empty -o FILE names nothing";
            return;
        } else {
            command.make.output = found.value;
            have_output = true;
        }
    }
    if (parsed.operands.empty()) {
        command.error = "missing operand";
    } else if (parsed.operands.size() > 1) {
        command.error = extra_operand(parsed.operands[1]);
    } else if (parsed.operands[0].empty()) {
        // Tested ahead of names_screen_view, which therefore never gets an empty name.
        command.error = "an empty IMAGE names nothing";
    } else if (names_screen_view(parsed.operands[0])) {
        command.make.image = parsed.operands[0];
        // A screen view given with --codes is read as codes, and with neither option as
        // characters.
        command.make.view = hex_view.value_or(ScreenView::characters);
    } else if (hex_view) {
        // The option is refused here, not ignored, because an image has no view for it to choose.
        command.error = std::string(*hex_view == ScreenView::codes ? "--codes" : "--attributes") +
                        " reads a view of the screen, a file ending in .txt, not an image";
    } else {
        command.make.image = parsed.operands[0];
    }
}

}  // namespace

PatchCommand parse_patch_command_line(std::span<const char* const> args) {
    PatchCommand command;
    // The first operand ends this pass, so the command's own options are not tested against this
    // short table. With `make --fresh a.d88` it stops at `make`, and the second pass gets `--fresh
    // a.d88`.
    const ParsedArguments before = parse_arguments(kBeforeCommand, args, OperandsEnd::options);
    // Comes before the error test, so a --help among the options found wins over a fault in the
    // same pass.
    if (asked_for_text(before, command)) return command;
    if (before.error) {
        command.error = usage_fault_words(*before.error);
        return command;
    }
    if (before.operands.empty()) return command;  // show patch.bin, as with no arguments
    const std::string& name = before.operands[0];
    const bool show = name == "show";
    if (!show && name != "make") {
        command.error = "unknown command '" + name + "'";
        return command;
    }
    // The two tables are arrays of different lengths, hence different types; both become spans so
    // that the conditional has one type.
    const std::span<const OptionRow> table =
        show ? std::span<const OptionRow>(kShowOptions) : std::span<const OptionRow>(kMakeOptions);
    const ParsedArguments parsed = parse_arguments(table, args.subspan(before.walked));
    if (asked_for_text(parsed, command)) return command;
    if (parsed.error) {
        command.error = usage_fault_words(*parsed.error);
        return command;
    }
    // Reached only with no fault and neither --help nor --version, which is why take_make can
    // treat the one row it does not name as -o.
    if (show) {
        take_show(parsed, command);
    } else {
        take_make(parsed, command);
    }
    return command;
}

}  // namespace zolvane
