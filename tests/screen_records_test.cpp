// The records of a changed screen: the smallest, at the image offsets of
// the screen's final layout.
#include "patch/screen_records.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "support/files.hpp"

namespace zolvane {
namespace {

using test::Bytes;
using test::operator+;
using test::patch_record;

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
        EXPECT_EQ(
            Bytes(made.bytes.begin(), made.bytes.begin() + static_cast<std::ptrdiff_t>(made.size)),
            c.records);
        EXPECT_EQ(made.differing, c.changes.size());
    }
}

}  // namespace
}  // namespace zolvane
