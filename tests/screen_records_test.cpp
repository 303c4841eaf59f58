// The records of a changed screen: the smallest, at the image offsets of
// the screen's final layout.
#include "records/screen_records.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "screen/read_view.hpp"
#include "support/files.hpp"

namespace zolvane {
namespace {

using test::Bytes;
using test::operator+;
using test::patch_record;

Bytes records_of(const PayloadRecords& made) {
    return {made.bytes.begin(), made.bytes.begin() + static_cast<std::ptrdiff_t>(made.size)};
}

struct Change {
    std::size_t at;  // in the finished screen: attributes 0-1,023, codes 1,024-2,047
    std::uint8_t byte;
};

TEST(ScreenRecords, SmallestRecordsAtTheScreensImageOffsets) {
    FinishedScreen base;
    for (std::size_t i = 0; i < base.size(); ++i) base[i] = static_cast<std::uint8_t>(i * 13);
    struct Case {
        const char* name;
        std::vector<Change> changes;
        Bytes records;
    };
    const std::vector<Case> cases = {
        {"none", {}, {}},
        {"the attribute of cell 0", {{0, 0xC1}}, patch_record(0x4807, {0xC1})},
        {"the character of cell 0", {{1024, 'X'}}, patch_record(0x4C07, {'X'})},
        {"the character of cell 1,023", {{2047, 'Z'}}, patch_record(0x5006, {'Z'})},
        {"cell 1,023's attribute and cell 0's character, side by side",
         {{1023, 0x11}, {1024, 0x22}},
         patch_record(0x4C06, {0x11, 0x22})},
        // Three equal bytes between: one record costs less than two.
        {"cells 40 and 44",
         {{1064, 'A'}, {1068, 'B'}},
         patch_record(0x4C2F, {'A', base[1065], base[1066], base[1067], 'B'})},
        // Four between: two records cost the same, and are kept apart.
        {"cells 40 and 45",
         {{1064, 'A'}, {1069, 'B'}},
         patch_record(0x4C2F, {'A'}) + patch_record(0x4C34, {'B'})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FinishedScreen wanted = base;
        for (const Change& change : c.changes) wanted[change.at] = change.byte;
        PayloadRecords made;
        make_screen_records(base, wanted, made);
        EXPECT_EQ(records_of(made), c.records);
        EXPECT_EQ(made.differing, c.changes.size());
    }
}

// The way zolvane-patch goes from an edited view to records: row 7 gets
// "¥100" from column 9 over a screen of blanks.
TEST(ScreenRecords, EditedCharactersBecomeOneRecordOfTheirCodes) {
    FinishedScreen base;
    std::fill(base.begin(), base.begin() + 1024, 0x0F);
    std::fill(base.begin() + 1024, base.end(), 0x20);
    std::string text;
    for (int line = 0; line < 26; ++line)
        text += line == 7 ? "         \xC2\xA5"
                            "100\n"
                          : "\n";
    const ViewRead read =
        read_view(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                  ScreenView::characters, base);
    ASSERT_FALSE(read.error);
    PayloadRecords made;
    make_screen_records(base, read.screen, made);
    // Cell 289's character: 0x4C07 + 289 = 0x4D28.
    EXPECT_EQ(records_of(made), patch_record(0x4D28, {0x5C, '1', '0', '0'}));
}

}  // namespace
}  // namespace zolvane
