// The bundled sample inputs are what their generator makes, byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/files.hpp"
#include "support/run_tool.hpp"

namespace zolvane {
namespace {

TEST(Samples, GeneratorReproducesTheCommittedInputs) {
    test::ScratchDir scratch;
    const std::string command =
        test::program_command(ZOLVANE_MAKE_SAMPLES_EXE) + " \"" + scratch.path.string() + '"';
    ASSERT_EQ(test::run_command(command), 0);

    const std::filesystem::path committed = test::native_path(ZOLVANE_EXAMPLES_DIR);
    for (const char* name : {"zolvane.bin", "patch.bin", "loader.bin"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(test::read_file(scratch.path / name), test::read_file(committed / name));
    }
}

}  // namespace
}  // namespace zolvane
