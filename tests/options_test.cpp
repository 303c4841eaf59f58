// The walk of a command line by a table of options, as a pure transform:
// each row an argument list and what it gives, written out as the options
// found (with their values), the operands and the usage error's words.
#include "command_line/options.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace zolvane {
namespace {

constexpr std::array<OptionRow, 7> kTable{{
    {"screen", '\0', false},
    {"something", 's', false},
    {"json", '\0', false},
    {"json-lines", '\0', false},
    {"output", 'o', true},
    {"", 'x', false},
    {"help", 'h', false},
}};
static_assert(valid_option_table(kTable));

// Tables that cannot be walked.
constexpr std::array<OptionRow, 2> kTwiceLong{{{"json", '\0', false}, {"json", 'j', false}}};
constexpr std::array<OptionRow, 2> kTwiceShort{{{"json", 'j', false}, {"jump", 'j', false}}};
constexpr std::array<OptionRow, 1> kNameless{{{"", '\0', false}}};
constexpr std::array<OptionRow, 1> kEquals{{{"a=b", '\0', false}}};
constexpr std::array<OptionRow, 1> kDash{{{"", '-', false}}};
static_assert(!valid_option_table(kTwiceLong) && !valid_option_table(kTwiceShort) &&
              !valid_option_table(kNameless) && !valid_option_table(kEquals) &&
              !valid_option_table(kDash));

// "--output=F -x | a b | walked 3 | invalid option -- 'y'": the options
// found by their long name (else their letter), the operands, how many
// arguments were walked and the usage error's words, if any.
std::string outcome(const ParsedArguments& parsed) {
    std::string text;
    for (const FoundOption& found : parsed.options) {
        const OptionRow& row = kTable.at(found.row);
        text += row.long_name.empty() ? std::string("-") + row.short_name
                                      : "--" + std::string(row.long_name);
        if (row.takes_value) text += "=" + found.value;
        text += " ";
    }
    text += "|";
    for (const std::string& operand : parsed.operands) text += " " + operand;
    text += " | walked " + std::to_string(parsed.walked);
    if (parsed.error) text += " | " + usage_fault_words(*parsed.error);
    return text;
}

TEST(Options, ArgumentListsAgainstWhatTheyGive) {
    struct Case {
        std::vector<const char*> args;
        OperandsEnd end;
        const char* gives;
    };
    const Case cases[] = {
        {{}, OperandsEnd::never, "| | walked 0"},
        // Options among the operands, in the order given.
        {{"a", "--json", "b", "-x"}, OperandsEnd::never, "--json -x | a b | walked 4"},
        // A start that one option alone has; a whole name before a longer one.
        {{"--scr", "--so", "--json", "--json-", "--h"},
         OperandsEnd::never,
         "--screen --something --json --json-lines --help | | walked 5"},
        {{"--s"},
         OperandsEnd::never,
         "| | walked 1 | option '--s' is ambiguous; possibilities: '--screen' '--something'"},
        {{"--js=1"},
         OperandsEnd::never,
         "| | walked 1 | option '--js' is ambiguous; possibilities: '--json' '--json-lines'"},
        // Values joined or next, an empty one, one that looks like an option.
        {{"--output=F", "--out", "G", "-oH", "-o", "-x", "--output="},
         OperandsEnd::never,
         "--output=F --output=G --output=H --output=-x --output= | | walked 7"},
        {{"--output"}, OperandsEnd::never, "| | walked 1 | option '--output' requires an argument"},
        {{"a", "-o"}, OperandsEnd::never, "| a | walked 2 | option requires an argument -- 'o'"},
        {{"--json=yes"},
         OperandsEnd::never,
         "| | walked 1 | option '--json' doesn't allow an argument"},
        // Grouped letters; one that takes a value takes the rest.
        {{"-xhs"}, OperandsEnd::never, "-x --help --something | | walked 1"},
        {{"-xoF", "-xo", "G"}, OperandsEnd::never, "-x --output=F -x --output=G | | walked 3"},
        // The first fault ends the walk: what came before it is kept.
        {{"--help", "-xy", "--json"},
         OperandsEnd::never,
         "--help -x | | walked 2 | invalid option -- 'y'"},
        {{"a", "--bogus=1", "b"},
         OperandsEnd::never,
         "| a | walked 2 | unrecognized option '--bogus=1'"},
        {{"--=1"}, OperandsEnd::never, "| | walked 1 | unrecognized option '--=1'"},
        {{"-\xC3\xA9"}, OperandsEnd::never, "| | walked 1 | invalid option -- '\xC3\xA9'"},
        // A letter of four bytes (U+1F600) is quoted whole, and no more.
        {{"-x\xF0\x9F\x98\x80\x80h"},
         OperandsEnd::never,
         "-x | | walked 1 | invalid option -- '\xF0\x9F\x98\x80'"},
        // A joined value is all after the first '='.
        {{"--output=x=y.bin", "--out==", "-ox=y"},
         OperandsEnd::never,
         "--output=x=y.bin --output== --output=x=y | | walked 3"},
        // "--" ends the options; "-" and "" are operands.
        {{"--", "--json", "-x", "--"}, OperandsEnd::never, "| --json -x -- | walked 4"},
        {{"-", "", "--json"}, OperandsEnd::never, "--json | -  | walked 3"},
        // Options end at the first operand: a command's name.
        {{"-h", "show", "--json"}, OperandsEnd::options, "--help | show | walked 2"},
        {{"--", "make", "-o"}, OperandsEnd::options, "| make | walked 2"},
        {{"--json"}, OperandsEnd::options, "--json | | walked 1"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const char* arg : c.args) line += std::string(" '") + arg + "'";
        SCOPED_TRACE(line);
        EXPECT_EQ(outcome(parse_arguments(kTable, c.args, c.end)), c.gives);
    }
}

}  // namespace
}  // namespace zolvane
