#include "command_line/options.hpp"

#include "about/option_letter.hpp"

namespace zolvane {

namespace {

// The walk's state: the arguments, the next one, and what it found.
struct Walk {
    std::span<const OptionRow> table;
    std::span<const char* const> args;
    std::size_t next = 0;
    ParsedArguments parsed;
};

void fail(Walk& walk, UsageFault fault, std::string quoted,
          std::vector<std::string_view> choices = {}) {
    walk.parsed.error = UsageError{fault, std::move(quoted), std::move(choices)};
}

// The long option that `name` names whole, or else the one option whose
// name starts with it; with none, or more than one, a fault.
std::optional<std::size_t> long_option(Walk& walk, std::string_view name, std::string_view arg) {
    std::vector<std::string_view> choices;
    std::size_t found = 0;
    for (std::size_t i = 0; i < walk.table.size(); ++i) {
        const std::string_view candidate = walk.table[i].long_name;
        if (candidate.empty() || !candidate.starts_with(name)) continue;
        if (candidate == name) return i;
        choices.push_back(candidate);
        found = i;
    }
    if (name.empty() || choices.empty()) {
        fail(walk, UsageFault::unrecognized_option, std::string(arg));
        return std::nullopt;
    }
    if (choices.size() > 1) {
        fail(walk, UsageFault::ambiguous_option, "--" + std::string(name), std::move(choices));
        return std::nullopt;
    }
    return found;
}

// "--name", "--name=value", "--name value", `arg` without its "--".
void walk_long(Walk& walk, std::string_view arg) {
    const std::string_view rest = arg.substr(2);
    const std::size_t equals = rest.find('=');
    const std::string_view name = rest.substr(0, equals);
    const std::optional<std::size_t> row = long_option(walk, name, arg);
    if (!row) return;
    const OptionRow& option = walk.table[*row];
    const std::string whole = "--" + std::string(option.long_name);
    FoundOption found{*row, {}};
    if (equals != std::string_view::npos) {
        if (!option.takes_value) {
            fail(walk, UsageFault::value_not_allowed, whole);
            return;
        }
        found.value = rest.substr(equals + 1);
    } else if (option.takes_value) {
        if (walk.next >= walk.args.size()) {
            fail(walk, UsageFault::long_value_missing, whole);
            return;
        }
        found.value = walk.args[walk.next++];
    }
    walk.parsed.options.push_back(std::move(found));
}

// "-abc": options that take no value, the last of them perhaps one that
// takes the rest ("-oFILE") or, where nothing is left, the next argument.
void walk_short(Walk& walk, std::string_view arg) {
    for (std::size_t at = 1; at < arg.size(); ++at) {
        std::size_t row = 0;
        while (row < walk.table.size() && walk.table[row].short_name != arg[at]) ++row;
        if (row == walk.table.size()) {
            fail(walk, UsageFault::invalid_option, std::string(option_letter_at(arg.substr(at))));
            return;
        }
        FoundOption found{row, {}};
        if (walk.table[row].takes_value) {
            if (at + 1 < arg.size()) {
                found.value = arg.substr(at + 1);
            } else if (walk.next < walk.args.size()) {
                found.value = walk.args[walk.next++];
            } else {
                fail(walk, UsageFault::short_value_missing, std::string(1, arg[at]));
                return;
            }
            walk.parsed.options.push_back(std::move(found));
            return;
        }
        walk.parsed.options.push_back(std::move(found));
    }
}

}  // namespace

std::string usage_fault_words(const UsageError& error) {
    const std::string quoted = "'" + error.quoted + "'";
    switch (error.fault) {
        case UsageFault::unrecognized_option:
            return "unrecognized option " + quoted;
        case UsageFault::invalid_option:
            return "invalid option -- " + quoted;
        case UsageFault::ambiguous_option: {
            std::string words = "option " + quoted + " is ambiguous; possibilities:";
            for (const std::string_view choice : error.choices) {
                words += " '--" + std::string(choice) + "'";
            }
            return words;
        }
        case UsageFault::value_not_allowed:
            return "option " + quoted + " doesn't allow an argument";
        case UsageFault::long_value_missing:
            return "option " + quoted + " requires an argument";
        case UsageFault::short_value_missing:
            return "option requires an argument -- " + quoted;
    }
    return "option " + quoted;  // no other fault
}

ParsedArguments parse_arguments(std::span<const OptionRow> table, std::span<const char* const> args,
                                OperandsEnd end) {
    Walk walk{table, args, 0, {}};
    bool options_ended = false;
    while (walk.next < args.size() && !walk.parsed.error) {
        const std::string_view arg = args[walk.next++];
        if (options_ended || arg.size() < 2 || arg[0] != '-') {
            walk.parsed.operands.emplace_back(arg);
            if (end == OperandsEnd::options) break;
        } else if (arg == "--") {
            options_ended = true;
        } else if (arg[1] == '-') {
            walk_long(walk, arg);
        } else {
            walk_short(walk, arg);
        }
    }
    walk.parsed.walked = walk.next;
    return std::move(walk.parsed);
}

}  // namespace zolvane
