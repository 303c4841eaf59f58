// zolvane-patch's command line, one table of argument lists against the
// status and the first line of each stream: what it refuses, what it takes
// as a name, and a text it cannot write. A refused command line writes
// nothing and leaves every file as it was; its second line says where to
// read more.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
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
        "zolvane-patch: cannot open " + long_name + " for reading: No such file or directory\n";
    const std::string longer_name(206, 'n');
    const std::string longer_line =
        "zolvane-patch: cannot open " + longer_name + " for reading: No such file or directory\n";
    const Case cases[] =
    { {{"show", "A", "B"}, "", 2, "", "zolvane-patch: extra operand 'B'\n"},
      {{"make"}, "", 2, "", "zolvane-patch: missing operand\n"},
      {{"make", ""}, "", 2, "", "zolvane-patch: an empty IMAGE names nothing\n"},
      {{"make", "A", "B"}, "", 2, "", "zolvane-patch: extra operand 'B'\n"},
      {{"make", long_name}, "", 2, "", long_line.c_str()},
      {{"make", longer_name}, "", 2, "", longer_line.c_str()},
      {{"show", "--", "--json"},
       "",
       2,
       "",
       "zolvane-patch: cannot open --json for reading: No such file or directory\n"},
      {{"-o", "A", "-o", "B"}, "", 2, "", "zolvane-patch: invalid option -- 'o'\n"},
      {{"--json", "show"}, "", 2, "", "zolvane-patch: unrecognized option '--json'\n"},
      {{"show", "--fresh"}, "", 2, "", "zolvane-patch: unrecognized option '--fresh'\n"},
      {{"make", "--json"}, "", 2, "", "zolvane-patch: unrecognized option '--json'\n"},
      {{"make", "--fresh=no"},
       "",
       2,
       "",
       "zolvane-patch: option '--fresh' doesn't allow an argument\n"},
      {{"make", "-o"}, "", 2, "", "zolvane-patch: option requires an argument -- 'o'\n"},
      {{"make", "x.d88", "--output"},
       "",
       2,
       "",
       "zolvane-patch: option '--output' requires an argument\n"},
      {{"make", "-o", "A", "--out=B", "zolvane.d88"},
       "",
       2,
       "",
       "zolvane-patch: -o FILE is given twice\n"},
      {{"make", "-o", "", "zolvane.d88"},
       "",
       2,
       "",
       "zolvane-patch: an empty -o FILE names nothing\n"},
      {{"make", "--output=", "zolvane.d88"},
       "",
       2,
       "",
       "zolvane-patch: an empty -o FILE names nothing\n"},
      {{"lift"}, "", 2, "", "zolvane-patch: unknown command 'lift'\n"},
      // After "--" a name that starts with '-' is a name.
      {{"make", "--", "-e.dsk"},
       "",
       0,
       "",
       "zolvane-patch: -e.dsk: no differences in the payload\n"},
      // Options after the image, shortened; a value joined to -o.
      {{"make", "gone.d88", "--fr", "-onew.bin"},
       "",
       2,
       "",
       "zolvane-patch: cannot open gone.d88 for reading: No such file or directory\n"},
      // --help and --version before the command, and after it but for a
      // fault before them; the command needs no operand then.
      {{"-h"}, "", 0, "Usage: zolvane-patch [show [--json] [FILE]]\n", ""},
      {{"make", "--he"}, "", 0, "Usage: zolvane-patch [show [--json] [FILE]]\n", ""},
      {{"show", "--json", "--vers"},
       "",
       0,
       "zolvane-patch (zolvane-images) " ZOLVANE_VERSION "\n",
       ""},
      {{"make", "--bogus", "--help"}, "", 2, "", "zolvane-patch: unrecognized option '--bogus'\n"},
      // The first of them wins over a fault after it.
      {{"--help", "--bogus"}, "", 0, "Usage: zolvane-patch [show [--json] [FILE]]\n", ""},
      {{"-hx"}, "", 0, "Usage: zolvane-patch [show [--json] [FILE]]\n", ""},
      {{"show", "--version", "-\xF0\x9F\x98\x80"},
       "",
       0,
       "zolvane-patch (zolvane-images) " ZOLVANE_VERSION "\n",
       ""},
      {{"make", "-\xF0\x9F\x98\x80"},
       "",
       2,
       "",
       "zolvane-patch: invalid option -- '\xF0\x9F\x98\x80'\n"},
      {{"lift", "--help"}, "", 2, "", "zolvane-patch: unknown command 'lift'\n"},
#if !defined(_WIN32)
      {{"--help"}, ">/dev/full", 2, "", ""},
      {{"--version"}, ">/dev/full", 2, "", ""},
      // An argument in the words is shown on one line, in UTF-8.
      {{"make", "--x\ny\x1B\xFF"},
       "",
       2,
       "",
       "zolvane-patch: unrecognized option '--x\\ny\\u001B\xEF\xBF\xBD'\n"},
      {{"show\x9B"}, "", 2, "", "zolvane-patch: unknown command 'show\xEF\xBF\xBD'\n"},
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
        // A refused command line, unlike a run that cannot open its file,
        // says on a second line where to read more.
        if (result.err.find("zolvane-patch: ") == 0 && c.status == 2 && c.out_line[0] == '\0' &&
            std::string_view(c.err_line).find("cannot open") == std::string_view::npos) {
            EXPECT_EQ(result.err.substr(first_line(result.err).size()),
                      "Try 'zolvane-patch --help'.\n");
        }
        EXPECT_EQ(test::file_names(tool.work), names);
        EXPECT_EQ(tool.get("patch.bin"), patch);
    }
}

}  // namespace
}  // namespace zolvane
