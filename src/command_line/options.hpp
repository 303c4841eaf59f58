// The options and operands of a command line, walked as GNU programs walk
// theirs, the same on every system: long options (--json), which may be
// shortened to any start that only one of them has (--js); their values
// as --output=FILE or --output FILE; short options (-h), grouped where
// they take no value (-hx), their value joined or next (-oFILE, -o FILE);
// options among the operands, and "--" that ends the options. A command
// line that breaks these rules is handed back as a usage error, as data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zolvane {

// One row of an option table: an option a program takes.
struct OptionRow {
    std::string_view long_name;  // without "--"; empty: none
    char short_name = '\0';      // '\0': none
    bool takes_value = false;
};

// Whether `table` can be walked: every option has a name, no long name is
// another's or holds '=', no letter is another's or '-'. For static_assert.
constexpr bool valid_option_table(std::span<const OptionRow> table) {
    for (std::size_t i = 0; i < table.size(); ++i) {
        const OptionRow& row = table[i];
        if (row.long_name.empty() && row.short_name == '\0') return false;
        if (row.long_name.find('=') != std::string_view::npos || row.short_name == '-') {
            return false;
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (!row.long_name.empty() && table[j].long_name == row.long_name) return false;
            if (row.short_name != '\0' && table[j].short_name == row.short_name) return false;
        }
    }
    return true;
}

// An option found, by its place in the table, with its value if it takes one.
struct FoundOption {
    std::size_t row = 0;
    std::string value;
};

enum class UsageFault : std::uint8_t {
    unrecognized_option,  // no long option starts so; `quoted`: the argument as given
    invalid_option,       // no short option is that letter; `quoted`: the letter
    ambiguous_option,     // more than one long option starts so; `quoted`: "--" and the start
    value_not_allowed,    // --json=1; `quoted`: the option's whole name, "--json"
    long_value_missing,   // --output last; `quoted`: "--output"
    short_value_missing,  // -o last; `quoted`: the letter
};

// What is wrong with a command line.
struct UsageError {
    UsageFault fault = UsageFault::unrecognized_option;
    std::string quoted;  // what the words quote (see UsageFault)
    std::vector<std::string_view>
        choices;  // of an ambiguous option: the long names, in table order
};

// The words of `error`, as GNU's: "unrecognized option '--x'", "invalid
// option -- 'x'", "option '--s' is ambiguous; possibilities: '--screen'
// '--something'", "option '--json' doesn't allow an argument", "option
// '--output' requires an argument", "option requires an argument -- 'o'".
std::string usage_fault_words(const UsageError& error);

// Whether the options end at the first operand (a command's name, after
// which come the command's own options), or stand anywhere among them.
enum class OperandsEnd : std::uint8_t { never, options };

struct ParsedArguments {
    std::vector<FoundOption> options;   // in the order given, up to an error
    std::vector<std::string> operands;  // in the order given, up to an error
    std::optional<UsageError> error;    // the first fault, where the walk stopped
    std::size_t walked = 0;             // the arguments walked: all of them, up to and
                                        // including the first operand for OperandsEnd::options,
                                        // or up to and including the one at fault
};

// Walks `args` (the arguments after the program's name) by `table`.
ParsedArguments parse_arguments(std::span<const OptionRow> table, std::span<const char* const> args,
                                OperandsEnd end = OperandsEnd::never);

}  // namespace zolvane
