// zolvane-verify on a Windows console, under Wine: its text shown as the
// characters it holds, whatever the console's code page (437 here, 932 on
// a Japanese system). Redirected, its bytes are UTF-8 as everywhere
// (VerifyScreen.EdgesOfTheCharacterTable and the rest).
#include <gtest/gtest.h>

#include <string>

#include "support/good_run.hpp"
#include "support/run_tool.hpp"

namespace zolvane {
namespace {

using test::operator+;

TEST(Console, ScreenShowsItsKatakanaAndTheYenSign) {
    test::ToolRun tool;
    test::make_good_run(tool);
    // ｿﾞﾙﾊﾞﾈ and the yen sign on row 0 (characters from image offset 0x4C07).
    const test::Bytes codes = {0xBF, 0xDE, 0xD9, 0xCA, 0xDE, 0xC8, 0x5C};
    tool.put("patch.bin", tool.get("patch.bin") + test::patch_record(0x4C07, codes));
    ASSERT_EQ(tool.run().status, 0);
    const auto shown = test::run_verify_on_console(tool.work, {"--screen"});
    EXPECT_EQ(shown.status, 0);
    // U+FF7F U+FF9E U+FF99 U+FF8A U+FF9E U+FF88 U+00A5 in UTF-8.
    EXPECT_NE(shown.out.find("\xEF\xBD\xBF\xEF\xBE\x9E\xEF\xBE\x99\xEF\xBE\x8A\xEF\xBE\x9E\xEF\xBE"
                             "\x88\xC2\xA5"),
              std::string::npos)
        << shown.out;
    EXPECT_NE(shown.out.find("SAMPLE SCREEN"), std::string::npos);
    // The words of a check too: every line reaches the console.
    const auto words = test::run_verify_on_console(tool.work, {});
    EXPECT_EQ(words.status, 0);
    EXPECT_NE(words.out.find("zolvane.d88: up to date: passed"), std::string::npos) << words.out;
}

}  // namespace
}  // namespace zolvane
