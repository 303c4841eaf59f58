// Directories and files named outside Windows' ANSI code page (the game's
// users may well keep it in a Japanese-named folder): the tool runs in such
// a directory, and the verifier checks it, shows the screens of its files
// and gives its name back as it is, in UTF-8.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "io/file_name.hpp"
#include "support/json.hpp"
#include "support/run_tool.hpp"

namespace zolvane {
namespace {

TEST(Names, DirectoriesAndFilesOutsideTheAnsiCodePage) {
    const char* names[] = {
        "caf\xC3\xA9",  // café: in CP 1252
        "\xEF\xBD\xBF\xEF\xBE\x9E\xEF\xBE\x99\xEF\xBE\x8A\xEF\xBE\x9E\xEF\xBE\x88",  // ｿﾞﾙﾊﾞﾈ
        "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E",                                      // 日本語
    };
    for (const std::string name : names) {
        SCOPED_TRACE(name);
        const test::ScratchDir scratch;
        const std::filesystem::path work = scratch.path / path_of(name);
        std::filesystem::create_directory(work);
        for (const char* input : test::kInputNames) {
            test::write_file(work / input, test::sample_input(input));
        }
        const auto run = test::run_tool(work);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, test::kAllOutputs);

        const auto json = test::run_verify(scratch.path, {"--json", name});
        EXPECT_EQ(json.status, 0);
        EXPECT_EQ(test::parse_json(json.out).at("directory").get<std::string>(), name);
        const auto words = test::run_verify(scratch.path, {name});
        EXPECT_EQ(words.status, 0);
        EXPECT_EQ(words.out.find("failed"), std::string::npos) << words.out;

        // The screen of an image in the directory, of the program image with
        // the patch file beside it, and of an image and a program image named
        // so themselves.
        const std::string screen = test::run_verify(work, {"--screen"}).out;
        ASSERT_EQ(screen.rfind("ZOLVANE", 0), 0u) << screen;
        std::filesystem::copy_file(work / "zolvane2.p6", work / path_of(name + ".p6"));
        std::filesystem::copy_file(work / "zolvane.bin", work / path_of(name + ".bin"));
        const auto in_dir = [&](const std::string& file) {
            std::string path = name;
            path += '/';
            return path += file;
        };
        for (const std::string& file : {in_dir("zolvane2.p6"), in_dir("zolvane.bin"),
                                        in_dir(name + ".p6"), in_dir(name + ".bin")}) {
            SCOPED_TRACE(file);
            const auto shown = test::run_verify(scratch.path, {"--screen", file});
            EXPECT_EQ(shown.status, 0);
            EXPECT_EQ(shown.out, screen);
            EXPECT_EQ(shown.err, "");
        }
    }
}

}  // namespace
}  // namespace zolvane
