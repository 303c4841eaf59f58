// A whole run called twice in one process, as the benchmark calls it: the
// working storage lives in static storage from one run to the next, so each
// run must set every byte that its inputs do not.
#include "images/build_images.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/files.hpp"

namespace zolvane {
namespace {

using test::Bytes;

TEST(BuildImages, ASecondRunInOneProcessKeepsNothingOfTheFirst) {
    const test::ScratchDir dir;
    test::write_file(dir.path / "zolvane.bin", Bytes(20'487, 0x55));
    test::write_file(dir.path / "patch.bin", {});
    test::write_file(dir.path / "loader.bin", Bytes(256, 0x66));
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path);
    EXPECT_EQ(build_images(), 0);

    // An empty program image reads as zeros, a short loader leaves 0xFF.
    test::write_file(dir.path / "zolvane.bin", {});
    test::write_file(dir.path / "loader.bin", Bytes(10, 0x66));
    EXPECT_EQ(build_images(), 0);
    std::filesystem::current_path(previous);

    const Bytes tape = test::read_file(dir.path / "zolvane2.p6");
    ASSERT_EQ(tape.size(), 20'496u);
    EXPECT_EQ(test::slice(tape, 16, 0x4800), Bytes(0x4800, 0));
    const Bytes raw = test::read_file(dir.path / "zolvane.dsk");
    ASSERT_EQ(raw.size(), 24'576u);
    EXPECT_EQ(test::slice(raw, 0, 10), Bytes(10, 0x66));
    EXPECT_EQ(test::slice(raw, 10, 4'086), Bytes(4'086, 0xFF));
}

// What a run looks up of its own files is its own. The first run finds a
// tape image from before, so it looks the inputs up. Then its program file
// takes the tape image's name and a new program file is made: a second run
// that knew the program file as the one the first run found would take the
// tape image for it and refuse it, ending the process.
TEST(BuildImages, ASecondRunInOneProcessLooksItsFilesUpAgain) {
    const test::ScratchDir dir;
    const Bytes loader(256, 0x66);
    test::write_file(dir.path / "zolvane.bin", Bytes(20'487, 0x55));
    test::write_file(dir.path / "patch.bin", {});
    test::write_file(dir.path / "loader.bin", loader);
    test::write_file(dir.path / "zolvane2.p6", Bytes(10, 0x0D));
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path);
    EXPECT_EQ(build_images(), 0);

    std::filesystem::remove(dir.path / "zolvane2.p6");
    std::filesystem::rename(dir.path / "zolvane.bin", dir.path / "zolvane2.p6");
    const Bytes image(20'487, 0x77);
    test::write_file(dir.path / "zolvane.bin", image);
    EXPECT_EQ(build_images(), 0);
    std::filesystem::current_path(previous);

    EXPECT_EQ(test::read_file(dir.path / "zolvane.bin"), image);
    EXPECT_EQ(test::read_file(dir.path / "loader.bin"), loader);
    EXPECT_EQ(test::read_file(dir.path / "zolvane2.p6").size(), 20'496u);
}

}  // namespace
}  // namespace zolvane
