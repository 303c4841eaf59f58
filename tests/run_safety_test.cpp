// End-to-end runs in the hands of a careless user or a broken machine: the
// run never destroys one of its own files, never reports a wrong image as
// done, and never lets its messages land in a file. These cases need a POSIX
// shell (limits, links, closed descriptors) and are not built on Windows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/run_tool.hpp"

#if !defined(_WIN32)

namespace zolvane {
namespace {

using test::Bytes;
namespace fs = std::filesystem;

constexpr const char* kAllOutputs =
    "output to zolvane2.p6\noutput to zolvane.dsk\noutput to zolvane.d88\n";

std::string text_of(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

class SafeRun : public ::testing::Test {
  protected:
    test::ToolRun tool;
    const Bytes image = test::counting_bytes(20'487, 0x11);
    const Bytes patch = test::patch_record(7, {0xAB, 0xCD});
    const Bytes loader = test::counting_bytes(100, 0xF0);

    void SetUp() override {
        tool.put("zolvane.bin", image);
        tool.put("patch.bin", patch);
        tool.put("loader.bin", loader);
    }

    // Runs `script` with sh in the work directory, "$TOOL" naming the built
    // tool; what the script prints is captured beside the work directory.
    test::RunResult run_script(const std::string& script) const {
        const fs::path out = tool.scratch.path / "stdout.txt";
        const fs::path err = tool.scratch.path / "stderr.txt";
        const std::string command = "cd '" + tool.work.string() + "' && TOOL='" +
                                    ZOLVANE_IMAGES_EXE + "' && (" + script + ") >'" +
                                    out.string() + "' 2>'" + err.string() + "'";
        const int status = test::run_command(command);
        return {status, text_of(test::read_file(out)), text_of(test::read_file(err))};
    }

    void expect_inputs_kept() const {
        EXPECT_EQ(tool.get("zolvane.bin"), image);
        EXPECT_EQ(tool.get("patch.bin"), patch);
        EXPECT_EQ(tool.get("loader.bin"), loader);
    }
};

// The large buffers live in static storage: a small stack is enough.
TEST_F(SafeRun, SmallStack) {
    const auto result = run_script("ulimit -s 64 && \"$TOOL\"");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, kAllOutputs);
    EXPECT_EQ(tool.get("zolvane.d88").size(), 174'768u);
}

}  // namespace
}  // namespace zolvane

#endif
