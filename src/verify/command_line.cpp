/*
 * Turns the verifier's arguments into a Command. parse_arguments splits them by the kOptions
 * table, then parse_command_line goes through the options found in order, noting the first mode
 * option, another that differs from it, the view and the cell. Where neither --help nor --version
 * has returned by then, faults are looked for in a fixed order and the first is kept: a fault of
 * the walk, clashing views, an empty operand, an extra operand, a clash of options, and last a bad
 * cell. A caller must look at error before it uses the rest.
 */
#include "verify/command_line.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "command_line/options.hpp"
#include "layout/working_storage.hpp"
#include "screen/cell_places.hpp"
#include "words/printed.hpp"

namespace zolvane {

namespace {

// The values double as indexes into kOptions: parse_command_line casts a found row number straight
// to Option, so a new option must go in at the same position in both.
enum class Option : std::uint8_t {
    json,
    screen,
    codes,
    attributes,
    table,
    where,
    map,
    help,
    version
};

// In the order of Option.
constexpr std::array<OptionRow, 9> kOptions{{
    {"json", '\0', false},
    {"screen", '\0', false},
    {"codes", '\0', false},
    {"attributes", '\0', false},
    {"table", '\0', false},
    {"where", '\0', true},
    {"map", '\0', false},
    {"help", 'h', false},
    {"version", '\0', false},
}};
static_assert(valid_option_table(kOptions));

// A number of decimal digits alone: leading zeros are digits like any
// (001023 is 1023), a sign, a space or anything else makes no number, and
// a number of more digits than a cell's bound is too big whatever it is.
std::optional<std::size_t> decimal(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::size_t value = 0;
    std::size_t significant = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        // Counting starts at the first digit that is not zero: 001023 has four significant digits.
        // The limit of six keeps value at 999999 at most, so the multiplication below cannot
        // overflow.
        if (significant > 0 || c != '0') ++significant;
        if (significant > 6) return std::nullopt;
        value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    return value;
}

// The cell that --where names as CELL or ROW,COLUMN, or what is wrong with
// it.
std::optional<std::size_t> cell_named(std::string_view value, std::string& error) {
    const std::size_t comma = value.find(',');
    if (comma == std::string_view::npos) {
        const std::optional<std::size_t> cell = decimal(value);
        if (cell && cell_places(*cell)) return cell;
        // A number past the last cell, such as 1024, is told with the range; text that is no
        // number leaves error empty for the general words at the end.
        error = cell ? printed("no cell %zu on the screen: its cells are 0-%zu", *cell,
                               kScreenCells - 1)
                     : "";
    } else {
        const std::optional<std::size_t> row = decimal(value.substr(0, comma));
        const std::optional<std::size_t> column = decimal(value.substr(comma + 1));
        if (row && column) {
            if (const std::optional<std::size_t> cell = cell_at(*row, *column)) return cell;
            // With 1,024 cells in rows of 40, the divisions give 25 full rows, 0-24 with columns
            // 0-39, and a row 25 with the remaining 24, columns 0-23.
            error = printed(
                "no cell at row %zu, column %zu: rows 0-%zu have columns 0-%zu, row %zu 0-%zu",
                *row, *column, kScreenCells / kScreenColumns - 1, kScreenColumns - 1,
                kScreenCells / kScreenColumns, kScreenCells % kScreenColumns - 1);
        }
    }
    // Still empty when a part was no number, which holds only if the caller passed an empty error
    // in.
    if (error.empty()) {
        error = "invalid cell '" + std::string(value) + "' for --where: give CELL or ROW,COLUMN";
    }
    return std::nullopt;
}

const char* option_name(Option option) {
    return option == Option::where ? "--where" : option == Option::map ? "--map" : "--screen";
}

// What is wrong with the options of `command` together, as walked: `mode`
// is the first of --screen, --where and --map given, `other` another of
// them given beside it.
std::string combination_error(const Command& command, std::optional<Option> mode,
                              std::optional<Option> other, bool view_given, bool table) {
    if (other)
        return std::string(option_name(*mode)) + " and " + option_name(*other) +
               " exclude each other";
    const bool screen = mode == Option::screen;
    if (view_given && !screen) return "--codes and --attributes go with --screen";
    if (table && !screen) return "--table goes with --screen";
    if (table && view_given) {
        return std::string("--table and ") +
               (command.view == ScreenView::codes ? "--codes" : "--attributes") +
               " exclude each other";
    }
    if (screen && command.json) return "--json shows the checks, not the screen";
    return {};
}

}  // namespace

const char* const kUsage =
    "Usage: zolvane-verify [--json] [DIR]\n"
    "       zolvane-verify --map [--json] [DIR]\n"
    "       zolvane-verify --where CELL|ROW,COLUMN [--json]\n"
    "       zolvane-verify --screen [--codes | --attributes] [FILE]\n"
    "       zolvane-verify --screen --table\n";

Command parse_command_line(std::span<const char* const> args) {
    Command command;
    const ParsedArguments parsed = parse_arguments(kOptions, args);
    std::optional<Option> mode;
    std::optional<Option> other;
    bool view_given = false;
    bool table = false;
    // Kept apart from command.error so that a clash of options is told first: --where x --map
    // gives the exclusion, not the invalid cell.
    std::string where_error;
    for (const FoundOption& found : parsed.options) {
        const auto option = static_cast<Option>(found.row);
        switch (option) {
            case Option::help:
                command.mode = Mode::help;
                return command;
            case Option::version:
                command.mode = Mode::version;
                return command;
            case Option::json:
                command.json = true;
                break;
            case Option::where:
                // After a bad cell, later ones are not parsed and the first message stays; among
                // good cells the last one counts, so --where 5 --where 7 means 7.
                if (where_error.empty()) {
                    if (const auto cell = cell_named(found.value, where_error)) {
                        command.cell = *cell;
                    }
                }
                [[fallthrough]];
            case Option::screen:
            case Option::map:
                // The same mode option given again changes nothing; after --map --screen --where,
                // mode is map and other is screen.
                if (!mode) mode = option;
                if (*mode != option && !other) other = option;
                break;
            case Option::table:
                table = true;
                break;
            case Option::codes:
            case Option::attributes: {
                const ScreenView view =
                    option == Option::codes ? ScreenView::codes : ScreenView::attributes;
                // The same view twice is still one view.
                if (view_given && command.view != view && command.error.empty()) {
                    command.error = "--codes and --attributes exclude each other";
                }
                view_given = true;
                command.view = view;
            } break;
        }
    }
    if (parsed.error) {
        command.error = usage_fault_words(*parsed.error);
        return command;
    }
    if (!command.error.empty()) return command;
    for (const std::string& operand : parsed.operands) {
        if (operand.empty()) {  // names no directory, and not the current one
            command.error = "an empty DIR or FILE names nothing";
            return command;
        }
    }
    // --where and --table read no file.
    const std::size_t operands = mode == Option::where || table ? 0 : 1;
    // `operands` is both the number allowed and the index of the first one too many: where one is
    // allowed, the operands a and b give an error that names b.
    if (parsed.operands.size() > operands) {
        command.error = "extra operand '" + parsed.operands[operands] + "'";
        return command;
    }
    if (!parsed.operands.empty()) command.operand = parsed.operands[0];
    command.error = combination_error(command, mode, other, view_given, table);
    if (command.error.empty()) command.error = where_error;
    // --table without --screen has already set an error, and with no mode option the mode stays
    // Mode::check.
    if (mode == Option::screen) command.mode = table ? Mode::table : Mode::screen;
    if (mode == Option::where) command.mode = Mode::where;
    if (mode == Option::map) command.mode = Mode::map;
    return command;
}

}  // namespace zolvane
