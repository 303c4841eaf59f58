// zolvane-patch's command line, one table of argument lists against the
// status and the first line of each stream: what it refuses, what it takes
// as a name, and a text it cannot write. A refused command line writes
// nothing and leaves every file as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/good_run.hpp"
#include "support/run_tool.hpp"

namespace zolvane {
namespace {

std::string first_line(const std::string& text) {
    const auto end = text.find('\n');
    return end == std::string::npos ? text : text.substr(0, end + 1);
}

TEST(PatchCommandLine, ArgumentListsAgainstStatusAndFirstLine) {
    struct Case {
        std::vector<std::string> args;
        std::string out;  // standard output's redirection, or empty for the capture
        int status;
        const char* out_line;
        const char* err_line;
    };
    // A line of 256 bytes, as long as the room a piece of words is first
    // formatted in.
    const std::string long_name(205, 'n');
    const std::string long_line =
        "cannot open " + long_name + " for reading: No such file or directory\n";
    const std::string longer_name(206, 'n');
    const std::string longer_line =
        "cannot open " + longer_name + " for reading: No such file or directory\n";
    const Case cases[] = {
        {{"show", "A", "B"}, "", 2, "", "zolvane-patch: show takes one FILE\n"},
        {{"make", ""}, "", 2, "", "zolvane-patch: make needs an IMAGE\n"},
        {{"make", long_name}, "", 2, "", long_line.c_str()},
        {{"make", longer_name}, "", 2, "", longer_line.c_str()},
        {{"show", "--", "--json"},
         "",
         2,
         "",
         "cannot open --json for reading: No such file or directory\n"},
        {{"-o", "A", "-o", "B"}, "", 2, "", "zolvane-patch: unknown command -o\n"},
        {{"make", "-o", "A", "-o", "B", "zolvane.d88"},
         "",
         2,
         "",
         "zolvane-patch: -o is given twice\n"},
        {{"make", "-o", "", "zolvane.d88"}, "", 2, "", "zolvane-patch: -o needs a FILE\n"},
        // After "--" a name that starts with '-' is a name.
        {{"make", "--", "-e.dsk"}, "", 0, "", "-e.dsk: no differences in the payload\n"},
#if !defined(_WIN32)
        {{"--help"}, ">/dev/full", 2, "", ""},
        {{"--version"}, ">/dev/full", 2, "", ""},
        // An argument in the words is shown on one line, in UTF-8.
        {{"make", "--x\ny\x1B\xFF"},
         "",
         2,
         "",
         "zolvane-patch: unknown option --x\\ny\\u001B\xEF\xBF\xBD\n"},
        {{"show\x9B"}, "", 2, "", "zolvane-patch: unknown command show\xEF\xBF\xBD\n"},
#endif
    };
    test::ToolRun tool;
    test::make_good_run(tool);
    tool.put("-e.dsk", tool.get("zolvane.dsk"));
    const std::vector<std::string> names = test::file_names(tool.work);
    const test::Bytes patch = tool.get("patch.bin");
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& arg : c.args) line += " '" + arg + "'";
        SCOPED_TRACE(line + " " + c.out);
        const auto result = test::run_patch(tool.work, c.args, c.out);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(first_line(result.out), c.out_line);
        EXPECT_EQ(first_line(result.err), c.err_line);
        EXPECT_EQ(test::file_names(tool.work), names);
        EXPECT_EQ(tool.get("patch.bin"), patch);
    }
}

}  // namespace
}  // namespace zolvane
