// Feeds arbitrary bytes to the walk of a command line as its arguments,
// split at each zero byte, by a table that has long options sharing a
// start, letters with and without a value and a nameless long one; and
// checks what it hands back against the arguments: every operand and value
// is an argument or the rest of one, an error ends the walk where it says,
// and without one every argument is walked.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "command_line/options.hpp"

namespace {

using zolvane::OperandsEnd;
using zolvane::OptionRow;

constexpr std::array<OptionRow, 6> kTable{{
    {"screen", '\0', false},
    {"something", 's', false},
    {"output", 'o', true},
    {"out", '\0', true},
    {"", 'x', false},
    {"help", 'h', false},
}};
static_assert(zolvane::valid_option_table(kTable));

// Whether `piece` is one of `args` or the end of one.
bool from_args(const std::vector<std::string>& args, std::string_view piece) {
    for (const std::string& arg : args) {
        if (std::string_view(arg).ends_with(piece)) return true;
    }
    return false;
}

}  // namespace

// NOLINTNEXTLINE(readability-identifier-naming): the name libFuzzer calls
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const OperandsEnd end = (data[0] & 1) != 0 ? OperandsEnd::options : OperandsEnd::never;
    std::vector<std::string> args(1);
    for (std::size_t i = 1; i < size; ++i) {
        if (data[i] == 0) {
            args.emplace_back();
        } else {
            args.back() += static_cast<char>(data[i]);
        }
    }
    std::vector<const char*> argv;
    argv.reserve(args.size());
    for (const std::string& arg : args) argv.push_back(arg.c_str());

    const zolvane::ParsedArguments parsed = zolvane::parse_arguments(kTable, argv, end);
    if (parsed.walked > args.size()) std::abort();
    if (!parsed.error && end == OperandsEnd::never && parsed.walked != args.size()) std::abort();
    if (parsed.error && zolvane::usage_fault_words(*parsed.error).empty()) std::abort();
    if (end == OperandsEnd::options && parsed.operands.size() > 1) std::abort();
    for (const zolvane::FoundOption& found : parsed.options) {
        if (found.row >= kTable.size()) std::abort();
        if (!kTable[found.row].takes_value && !found.value.empty()) std::abort();
        if (!found.value.empty() && !from_args(args, found.value)) std::abort();
    }
    for (const std::string& operand : parsed.operands) {
        if (!from_args(args, operand)) std::abort();
    }
    return 0;
}
