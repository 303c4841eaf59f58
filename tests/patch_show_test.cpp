// zolvane-patch show end to end: a line for each record and what it covers,
// the warnings, the summary, a bad record, and the same as JSON.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "patch_runs.hpp"
#include "support/good_run.hpp"
#include "support/json.hpp"

namespace zolvane {

namespace {

using test::Bytes;
using test::operator+;

// A record is a two-byte length and a two-byte address, low byte first, then its data, so record 3
// at byte 11 with 7 bytes of data ends at 11 + 4 + 7 = 22, where record 4 starts. A payload offset
// is the address less the 7 header bytes: 0x4FA1 gives 0x4F9A. The screen characters start at
// payload 0x4C00, so that is cell 922, and 922 = 23 * 40 + 2 gives row 23, column 2.
// BadRecordsGiveTheToolsMessage expects these same lines ahead of its bad record.
constexpr const char* kSampleListing =
    "patch.bin: record 1 at byte 0: length 3, address 0x0007-0x0009: payload 0x0000-0x0002\n"
    "patch.bin: record 2 at byte 7: length 0, address 0x1234: changes nothing\n"
    "patch.bin: record 3 at byte 11: length 7, address 0x4FA1-0x4FA7: payload 0x4F9A-0x4FA0, "
    "screen characters of cells 922-928 (row 23, columns 2-8)\n"
    "patch.bin: record 4 at byte 22: length 2, address 0x0000-0x0001: header, image offsets 0-1, "
    "which no output carries\n";

// The whole standard output is compared, so the order counts too: the records first, then the
// warnings in record order, then the summary.
TEST(PatchShow, TheSamplesPatch) {
    test::ToolRun tool;
    tool.put_samples();
    // No file is named, so show reads patch.bin from the working directory.
    const auto shown = test::run_patch(tool.work, {"show"});
    EXPECT_EQ(shown.status, 0);
    // The 28 bytes of records are 7 + 4 + 11 + 6, lengths and addresses included. The 10 payload
    // bytes are the 3 of record 1 and the 7 of record 3; the two header bytes of record 4 are not
    // counted.
    EXPECT_EQ(shown.out, std::string(kSampleListing) +
                             "patch.bin: warning: record 2 at byte 7 has length 0: it changes "
                             "nothing\n"
                             "patch.bin: warning: record 4 at byte 22 changes only the header "
                             "(image offsets 0-6), which no output carries\n"
                             "patch.bin: 4 records, 28 bytes of records; they change 10 payload "
                             "bytes and 7 screen cells\n");
    EXPECT_EQ(shown.err, "");
}

// A row for each warning and each kind of place a record covers.
TEST(PatchShow, EveryWarningAndEveryPlace) {
    test::ToolRun tool;
    // The addresses sit on the borders between places. 0x4806 is the last byte before the
    // attributes and 0x4807 the first of them, 0x4C06 and 0x4C07 join attributes to characters,
    // address 5 runs from the header into the payload, and 0x5006 is the last address of the
    // image. Records 4 and 5 each replace half of record 1, record 7 replaces the middle byte of
    // record 6, and the single byte at the end is half a length.
    const Bytes file = test::patch_record(0x1007, {1, 2, 3, 4}) + test::patch_record(0, {}) +
                       test::patch_record(2, {9, 9}) + test::patch_record(0x1009, {5, 6}) +
                       test::patch_record(0x1007, {7, 8}) + test::patch_record(0x4806, {1, 2, 3}) +
                       test::patch_record(0x4807, {4}) + test::patch_record(5, {1, 2, 3}) +
                       test::patch_record(0x4C06, {1, 2}) + test::patch_record(0x5006, {1}) +
                       Bytes{1};
    tool.put("edits.bin", file);
    // Bytes written more than once count once in the summary: 4 at 0x1000, 3 at 0x47FF, 1 at 0, 2
    // at 0x4BFF and 1 at 0x4FFF make 11. A cell also counts once whether its attribute or its
    // character changes, so cells 0, 1 and 1023 make 3. The lone last byte is not part of the 60
    // bytes of records.
    const auto shown = test::run_patch(tool.work, {"show", "edits.bin"});
    // Warnings leave the status at 0, even the one about a file that stops inside a length.
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(
        shown.out,
        "edits.bin: record 1 at byte 0: length 4, address 0x1007-0x100A: payload 0x1000-0x1003\n"
        "edits.bin: record 2 at byte 8: length 0, address 0x0000: changes nothing\n"
        "edits.bin: record 3 at byte 12: length 2, address 0x0002-0x0003: header, image offsets "
        "2-3, which no output carries\n"
        "edits.bin: record 4 at byte 18: length 2, address 0x1009-0x100A: payload 0x1002-0x1003\n"
        "edits.bin: record 5 at byte 24: length 2, address 0x1007-0x1008: payload 0x1000-0x1001\n"
        "edits.bin: record 6 at byte 30: length 3, address 0x4806-0x4808: payload 0x47FF; payload "
        "0x4800-0x4801, screen attributes of cells 0-1 (row 0, columns 0-1)\n"
        "edits.bin: record 7 at byte 37: length 1, address 0x4807: payload 0x4800, screen "
        "attributes of cell 0 (row 0, column 0)\n"
        "edits.bin: record 8 at byte 42: length 3, address 0x0005-0x0007: header, image offsets "
        "5-6, which no output carries; payload 0x0000\n"
        "edits.bin: record 9 at byte 49: length 2, address 0x4C06-0x4C07: payload 0x4BFF, screen "
        "attributes of cell 1023 (row 25, column 23); payload 0x4C00, screen characters of cell 0 "
        "(row 0, column 0)\n"
        "edits.bin: record 10 at byte 55: length 1, address 0x5006: payload 0x4FFF, screen "
        "characters of cell 1023 (row 25, column 23)\n"
        "edits.bin: warning: record 1 at byte 0: every byte of it is replaced by later records 4, "
        "5\n"
        "edits.bin: warning: record 2 at byte 8 has length 0: it changes nothing\n"
        "edits.bin: warning: record 3 at byte 12 changes only the header (image offsets 0-6), "
        "which no output carries\n"
        "edits.bin: warning: record 6 at byte 30: 1 of its 3 bytes is replaced by later record 7\n"
        "edits.bin: warning: the file ends inside the length of a record at byte 60; the tool "
        "ends there cleanly\n"
        "edits.bin: 10 records, 60 bytes of records; they change 11 payload bytes and 3 screen "
        "cells\n");

    // A file that ends right after a length of 0, and one partly replaced
    // by two later records.
    tool.put("patch.bin", test::patch_record(0x1007, {1, 2, 3, 4, 5}) +
                              test::patch_record(0x1007, {1}) + test::patch_record(0x100B, {1}) +
                              Bytes{0, 0, 0x34});
    // Records of 9, 5 and 5 bytes put the last length at byte 19. That length is 0 and only half
    // its address follows, which still counts as a clean end; a length other than 0 with half an
    // address is an error in BadRecordsGiveTheToolsMessage. Record 2 takes the first byte of
    // record 1 and record 3 the fifth, hence 2 of 5.
    EXPECT_EQ(test::lines_starting(test::run_patch(tool.work, {"show"}).out, "patch.bin: warning"),
              "patch.bin: warning: record 1 at byte 0: 2 of its 5 bytes are replaced by later "
              "records 2, 3\n"
              "patch.bin: warning: the file ends right after the length 0 of a record at byte 19; "
              "the tool ends there cleanly\n");
}

// Record 2 replaced by record 3 and, inside it, by record 4, the last to
// write its bytes being 3, 4 and 3: each later record named once, in file
// order, in the words and in the JSON, whose warnings give the offsets of
// their records, not where the file starts.
TEST(PatchShow, EachReplacingRecordNamedOnce) {
    test::ToolRun tool;
    // Record 1 lies apart from the others and takes up 5 bytes, so the record that is replaced
    // starts at byte 5 and not at 0. A warning that gave the file's start, or an index in place of
    // a record number, would then show.
    tool.put("patch.bin", test::patch_record(0x2007, {9}) + test::patch_record(0x1007, {1, 2, 3}) +
                              test::patch_record(0x1007, {4, 5, 6}) +
                              test::patch_record(0x1008, {7}));
    const auto shown = test::run_patch(tool.work, {"show"});
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(test::lines_starting(shown.out, "patch.bin: warning"),
              "patch.bin: warning: record 2 at byte 5: every byte of it is replaced by later "
              "records 3, 4\n"
              "patch.bin: warning: record 3 at byte 12: 1 of its 3 bytes is replaced by later "
              "record 4\n");
    const nlohmann::json json =
        test::parse_json(test::run_patch(tool.work, {"show", "--json"}).out);
    // The array counts from 0 and the records from 1, so index 1 is record 2. The reference points
    // into json, which has to stay alive as long as it is used.
    const nlohmann::json& second = json.at("records").at(1);
    // This counts bytes and not records: two later records replace all three bytes, and the byte
    // that both of them write counts once.
    EXPECT_EQ(second.at("replaced").get<std::int64_t>(), 3);
    EXPECT_EQ(second.at("replaced_by"), nlohmann::json::parse("[3, 4]"));
    EXPECT_EQ(json.at("records").at(2).at("replaced_by"), nlohmann::json::parse("[4]"));
    // The kind tells a record replaced whole from one replaced in part, which the words tell apart
    // by their phrasing. The offset of record 3 is 5 + 4 + 3 = 12.
    const struct {
        const char* kind;
        std::int64_t record;
        std::int64_t offset;
    } warnings[] = {{"replaced", 2, 5}, {"partly replaced", 3, 12}};
    // The size is asserted, so a missing warning ends the test here and the loop does not ask for
    // an element that is not there.
    ASSERT_EQ(json.at("warnings").size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const nlohmann::json& warning = json.at("warnings").at(i);
        EXPECT_EQ(warning.at("kind").get<std::string>(), warnings[i].kind);
        EXPECT_EQ(warning.at("record").get<std::int64_t>(), warnings[i].record);
        EXPECT_EQ(warning.at("offset").get<std::int64_t>(), warnings[i].offset);
    }
}

// The edges where one byte more or less changes what is said: a file cut
// two bytes into a record of some length, a record of length 0 at the last
// address, and one that takes the header's last two bytes.
TEST(PatchShow, EdgesOfRecordsAndOfTheHeader) {
    // One run of show on a file: its exit status and the full text of both output streams.
    struct Case {
        Bytes file;
        int status;
        std::string out;
        std::string err;
    };
    // In the first case a whole length of 5 with nothing after it is an error, where one byte of a
    // length is a clean end, and no summary follows. In the second, address 0xFFFF lies past the
    // image, yet a record of length 0 there is accepted because it writes nothing. In the third,
    // 0x482D - 7 - 0x4800 = 38, so four cells cross from row 0 into row 1 and the place is given
    // as a range from one row to the other. The last stops at image offset 6, one byte before the
    // payload.
    const Case cases[] = {
        {test::patch_record(0x1007, {1}) + Bytes{5, 0}, 1,
         "patch.bin: record 1 at byte 0: length 1, address 0x1007: payload 0x1000\n",
         "zolvane-patch: patch record at byte 5 of patch.bin is cut short\n"},
        {test::patch_record(0xFFFF, {}) + test::patch_record(0x1007, {1}), 0,
         "patch.bin: record 1 at byte 0: length 0, address 0xFFFF: changes nothing\n"
         "patch.bin: record 2 at byte 4: length 1, address 0x1007: payload 0x1000\n"
         "patch.bin: warning: record 1 at byte 0 has length 0: it changes nothing\n"
         "patch.bin: 2 records, 9 bytes of records; they change 1 payload bytes and 0 screen "
         "cells\n",
         ""},
        {test::patch_record(0x482D, {1, 2, 3, 4}), 0,
         "patch.bin: record 1 at byte 0: length 4, address 0x482D-0x4830: payload "
         "0x4826-0x4829, screen attributes of cells 38-41 (row 0, column 38 to row 1, column 1)\n"
         "patch.bin: 1 records, 8 bytes of records; they change 4 payload bytes and 4 screen "
         "cells\n",
         ""},
        {test::patch_record(5, {1, 2}), 0,
         "patch.bin: record 1 at byte 0: length 2, address 0x0005-0x0006: header, image offsets "
         "5-6, which no output carries\n"
         "patch.bin: warning: record 1 at byte 0 changes only the header (image offsets 0-6), "
         "which no output carries\n"
         "patch.bin: 1 records, 6 bytes of records; they change 0 payload bytes and 0 screen "
         "cells\n",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        // Each case gets a ToolRun of its own, so it starts without the files of the case before.
        test::ToolRun tool;
        tool.put("patch.bin", c.file);
        const auto shown = test::run_patch(tool.work, {"show"});
        EXPECT_EQ(shown.status, c.status);
        EXPECT_EQ(shown.out, c.out);
        EXPECT_EQ(shown.err, c.err);
    }
}

// A record whose bytes 8 and 9 later records replace, each one byte, the
// last of the file writing the first byte: the words name eight and count
// the rest, in file order; the JSON names them all.
TEST(PatchShow, EightLaterRecordsNamedAndTheRestCounted) {
    // How many one-byte records follow the first, the warning expected in words, and the record
    // numbers expected in the JSON.
    struct Case {
        unsigned later;
        const char* warning;
        std::vector<int> replaced_by;
    };
    // Eight and nine stand on either side of the limit: with eight the list is complete and has no
    // count after it, with nine the words stop at record 9 and count record 10 as 1 more.
    const Case cases[] = {
        {8,
         "patch.bin: warning: record 1 at byte 0: every byte of it is replaced by later records "
         "2, 3, 4, 5, 6, 7, 8, 9\n",
         {2, 3, 4, 5, 6, 7, 8, 9}},
        {9,
         "patch.bin: warning: record 1 at byte 0: every byte of it is replaced by later records "
         "2, 3, 4, 5, 6, 7, 8, 9 and 1 more\n",
         {2, 3, 4, 5, 6, 7, 8, 9, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.later);
        test::ToolRun tool;
        // The first record has as many bytes as there are later records, so each of its bytes is
        // replaced by a different one.
        Bytes file = test::patch_record(0x1007, Bytes(c.later, 1));
        // Counting down puts the records in the file against the order of the bytes. With 8 later
        // records, record 2 writes 0x100E and record 9 writes 0x1007, so listing the replacing
        // records byte by byte would give 9 down to 2 and not the expected 2 up to 9. Stopping at
        // i > 0 keeps the unsigned counter from wrapping.
        for (unsigned i = c.later; i > 0; --i) file = file + test::patch_record(0x1006 + i, {2});
        tool.put("patch.bin", file);
        const auto shown = test::run_patch(tool.work, {"show"});
        EXPECT_EQ(shown.status, 0);
        EXPECT_EQ(test::lines_starting(shown.out, "patch.bin: warning"), c.warning);
        const nlohmann::json json =
            test::parse_json(test::run_patch(tool.work, {"show", "--json"}).out);
        const nlohmann::json& first = json.at("records").at(0);
        // Each later record writes one byte of its own, so the number of replaced bytes equals the
        // number of later records.
        EXPECT_EQ(first.at("replaced").get<std::int64_t>(), c.later);
        std::vector<int> replaced_by;
        for (const nlohmann::json& number : first.at("replaced_by")) {
            replaced_by.push_back(static_cast<int>(number.get<std::int64_t>()));
        }
        EXPECT_EQ(replaced_by, c.replaced_by);
    }
}

TEST(PatchShow, BadRecordsGiveTheToolsMessage) {
    struct Case {
        Bytes tail;
        std::string err;
    };
    // The samples' patch is 28 bytes long, so each tail starts a record at byte 28. The first has
    // all its data, but two bytes from 0x5006 reach 0x5007, one past the image; one byte at 0x5006
    // is accepted in EveryWarningAndEveryPlace. The second promises 5 bytes and holds 1, and the
    // third ends inside its address.
    const Case cases[] = {
        {{2, 0, 0x06, 0x50, 1, 2},
         "zolvane-patch: patch record at byte 28 of patch.bin does not fit the image\n"},
        {{5, 0, 7, 0, 1}, "zolvane-patch: patch record at byte 28 of patch.bin is cut short\n"},
        {{5, 0, 7}, "zolvane-patch: patch record at byte 28 of patch.bin is cut short\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        test::ToolRun tool;
        tool.put("patch.bin", test::sample_input("patch.bin") + c.tail);
        const auto shown = test::run_patch(tool.work, {"show"});
        EXPECT_EQ(shown.status, 1);
        // The records before the bad one are still listed. The prefix picks out the record lines
        // alone, so this check says nothing about other lines.
        EXPECT_EQ(test::lines_starting(shown.out, "patch.bin: record"), kSampleListing);
        EXPECT_EQ(shown.out.find("records, "), std::string::npos);  // no summary
        EXPECT_EQ(shown.err, c.err);
    }
    // A new ToolRun without the samples holds no patch.bin. A file that cannot be opened gives
    // status 2, where a bad record gives 1.
    test::ToolRun tool;
    const auto missing = test::run_patch(tool.work, {"show"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err,
              "zolvane-patch: cannot open patch.bin for reading: No such file or directory\n");
    // There is still no patch.bin here, and the message speaks only of the option: the command
    // line is checked before the file is opened.
    const auto usage = test::run_patch(tool.work, {"show", "--all"});
    EXPECT_EQ(usage.status, 2);
    EXPECT_EQ(usage.err,
              "zolvane-patch: unrecognized option '--all'\nTry 'zolvane-patch --help'.\n");
}

TEST(PatchShow, Json) {
    test::ToolRun tool;
    tool.put_samples();
    const auto shown = test::run_patch(tool.work, {"show", "--json"});
    EXPECT_EQ(shown.status, 0);
    const nlohmann::json json = test::parse_json(shown.out);
    EXPECT_EQ(json.at("format").get<std::int64_t>(), 1);
    EXPECT_EQ(json.at("file").get<std::string>(), "patch.bin");
    ASSERT_EQ(json.at("records").size(), 4u);
    EXPECT_EQ(json.at("records").at(1).at("data").get<std::string>(), "");
    // The numbers here are those that kSampleListing gives in words for record 3. JSON has no
    // hexadecimal numbers, so the address is compared as an integer.
    const nlohmann::json& screen = json.at("records").at(2);
    EXPECT_EQ(screen.at("number").get<std::int64_t>(), 3);
    EXPECT_EQ(screen.at("offset").get<std::int64_t>(), 11);
    EXPECT_EQ(screen.at("length").get<std::int64_t>(), 7);
    EXPECT_EQ(screen.at("address").get<std::int64_t>(), 0x4FA1);
    ASSERT_EQ(screen.at("covers").size(), 1u);
    EXPECT_EQ(screen.at("covers").at(0).at("part").get<std::string>(), "screen characters");
    EXPECT_EQ(screen.at("covers").at(0).at("first_payload").get<std::int64_t>(), 0x4F9A);
    EXPECT_EQ(screen.at("covers").at(0).at("first_cell").get<std::int64_t>(), 922);
    EXPECT_EQ(screen.at("covers").at(0).at("last_cell").get<std::int64_t>(), 928);
    const nlohmann::json& header = json.at("records").at(3).at("covers").at(0);
    EXPECT_EQ(header.at("part").get<std::string>(), "header");
    EXPECT_EQ(header.at("first").get<std::int64_t>(), 0);
    EXPECT_EQ(header.at("last").get<std::int64_t>(), 1);
    // The three members are part, first and last; the offsets and cells that the screen's part
    // carries are left out here, not set to null.
    EXPECT_EQ(header.size(), 3u);  // no payload offsets or cells
    // A record of length 0 covers no place, so its list is there but empty.
    EXPECT_EQ(json.at("records").at(1).at("covers").size(), 0u);
    ASSERT_EQ(json.at("warnings").size(), 2u);
    EXPECT_EQ(json.at("warnings").at(0).at("kind").get<std::string>(), "length 0");
    EXPECT_EQ(json.at("warnings").at(0).at("record").get<std::int64_t>(), 2);
    EXPECT_EQ(json.at("warnings").at(0).at("offset").get<std::int64_t>(), 7);
    EXPECT_EQ(json.at("warnings").at(1).at("kind").get<std::string>(), "header only");
    EXPECT_EQ(json.at("warnings").at(1).at("record").get<std::int64_t>(), 4);
    EXPECT_EQ(json.at("warnings").at(1).at("offset").get<std::int64_t>(), 22);
    EXPECT_EQ(json.at("summary").at("records").get<std::int64_t>(), 4);
    EXPECT_EQ(json.at("summary").at("record_bytes").get<std::int64_t>(), 28);
    EXPECT_EQ(json.at("summary").at("payload_bytes").get<std::int64_t>(), 10);
    EXPECT_EQ(json.at("summary").at("screen_cells").get<std::int64_t>(), 7);
    EXPECT_EQ(json.at("status").get<std::int64_t>(), 0);
    EXPECT_TRUE(json.at("error").is_null());

    // Records of 6 and 5 bytes put the bad one at byte 11. Its address 0x5007 is the first past
    // the image, so a single byte does not fit.
    tool.put("patch.bin", test::patch_record(0x1007, {1, 2}) + test::patch_record(0x1007, {3}) +
                              Bytes{1, 0, 0x07, 0x50, 1});
    const auto bad = test::run_patch(tool.work, {"show", "--json"});
    EXPECT_EQ(bad.status, 1);
    const nlohmann::json bad_json = test::parse_json(bad.out);
    // The error is the message of standard error without the program's name in front. The records
    // read before it are still there with their data and what replaces them, and so are their
    // warnings, so the output stays a whole JSON object.
    EXPECT_EQ(bad_json.at("error").get<std::string>(),
              "patch record at byte 11 of patch.bin does not fit the image");
    EXPECT_EQ(bad_json.at("status").get<std::int64_t>(), 1);
    ASSERT_EQ(bad_json.at("records").size(), 2u);
    EXPECT_EQ(bad_json.at("records").at(0).at("data").get<std::string>(), "0102");
    EXPECT_EQ(bad_json.at("records").at(1).at("data").get<std::string>(), "03");
    EXPECT_EQ(bad_json.at("records").at(0).at("replaced").get<std::int64_t>(), 1);
    EXPECT_EQ(bad_json.at("records").at(0).at("replaced_by").at(0).get<std::int64_t>(), 2);
    EXPECT_EQ(bad_json.at("warnings").at(0).at("kind").get<std::string>(), "partly replaced");
    EXPECT_EQ(bad_json.at("warnings").at(0).at("record").get<std::int64_t>(), 1);
    EXPECT_EQ(bad_json.at("warnings").at(0).at("offset").get<std::int64_t>(), 0);

    // The file's end has no record: its warning's offset is where it ends.
    tool.put("patch.bin",
             test::patch_record(0x1007, {1}) + test::patch_record(0x1007, {}) + Bytes{1});
    const nlohmann::json ends =
        test::parse_json(test::run_patch(tool.work, {"show", "--json"}).out);
    // Just two warnings: record 2 has the same address as record 1 but writes nothing, so record 1
    // does not count as replaced.
    ASSERT_EQ(ends.at("warnings").size(), 2u);
    EXPECT_EQ(ends.at("warnings").at(0).at("kind").get<std::string>(), "length 0");
    EXPECT_EQ(ends.at("warnings").at(0).at("record").get<std::int64_t>(), 2);
    EXPECT_EQ(ends.at("warnings").at(0).at("offset").get<std::int64_t>(), 5);
    EXPECT_EQ(ends.at("warnings").at(1).at("kind").get<std::string>(), "ends in a length");
    EXPECT_TRUE(ends.at("warnings").at(1).at("record").is_null());
    // Record 1 takes 5 bytes and record 2 takes 4, so the half length starts at 5 + 4 = 9.
    EXPECT_EQ(ends.at("warnings").at(1).at("offset").get<std::int64_t>(), 9);
}

// Every byte value a record can carry, in the hexadecimal of its data.
TEST(PatchShow, JsonDataOfEveryByteValue) {
    test::ToolRun tool;
    Bytes data;
    std::string hex;
    // The counter is wider than a byte so that it can reach 256 and end the loop; a std::uint8_t
    // would wrap to 0 and go on for ever.
    for (unsigned value = 0; value < 256; ++value) {
        data.push_back(static_cast<std::uint8_t>(value));
        // The high digit comes first, in upper case: 175 is 10 * 16 + 15 and gives AF.
        hex += "0123456789ABCDEF"[value / 16];
        hex += "0123456789ABCDEF"[value % 16];
    }
    // With 256 bytes of data the length is 0x0100, so its low byte is 0 and its high byte alone
    // keeps this from being a record of length 0.
    tool.put("patch.bin", test::patch_record(0x1007, data));
    const nlohmann::json json =
        test::parse_json(test::run_patch(tool.work, {"show", "--json"}).out);
    EXPECT_EQ(json.at("records").at(0).at("data").get<std::string>(), hex);
}

// The JSON as it is laid out: the file's members on the first line, each
// record and each warning on a line of its own, the rest on lines after.
TEST(PatchShow, JsonLinesAsWritten) {
    test::ToolRun tool;
    tool.put("patch.bin",
             test::patch_record(0x4FA1, {0x41, 0x42}) + test::patch_record(0x1007, {}) + Bytes{1});
    // The text is compared as it stands, since parsing would lose the line breaks, the spaces and
    // the order of the members. The addresses are decimal: 20385 is 0x4FA1, 20378 is payload
    // 0x4F9A and 4103 is 0x1007. The records take 6 + 4 = 10 bytes, and the lone last byte, where
    // the file's own warning points, is not among them.
    EXPECT_EQ(
        test::run_patch(tool.work, {"show", "--json"}).out,
        "{\"format\": 1, \"file\": \"patch.bin\", \"records\": [\n"
        "  {\"number\": 1, \"offset\": 0, \"length\": 2, \"address\": 20385, \"data\": \"4142\", "
        "\"covers\": [{\"part\": \"screen characters\", \"first\": 20385, \"last\": 20386, "
        "\"first_payload\": 20378, \"last_payload\": 20379, \"first_cell\": 922, \"last_cell\": "
        "923}], \"replaced\": 0, \"replaced_by\": []},\n"
        "  {\"number\": 2, \"offset\": 6, \"length\": 0, \"address\": 4103, \"data\": \"\", "
        "\"covers\": [], \"replaced\": 0, \"replaced_by\": []}],\n"
        " \"warnings\": [\n"
        "  {\"kind\": \"length 0\", \"record\": 2, \"offset\": 6, \"text\": \"record 2 at byte 6 "
        "has length 0: it changes nothing\"},\n"
        "  {\"kind\": \"ends in a length\", \"record\": null, \"offset\": 10, \"text\": \"the "
        "file ends inside the length of a record at byte 10; the tool ends there cleanly\"}],\n"
        " \"summary\": {\"records\": 2, \"record_bytes\": 10, \"payload_bytes\": 2, "
        "\"screen_cells\": 2},\n"
        " \"status\": 0, \"error\": null}\n");
}

// A file that cannot be opened: the words on standard error as before, and
// an object with status 2 that says why.
TEST(PatchShow, JsonOfAFileItCannotOpen) {
    test::ToolRun tool;
    // A directory exists but is no file to read, so it takes a different path to failure from a
    // missing name.
    std::filesystem::create_directory(tool.work / "dir");
    const struct {
        const char* file;
        const char* json;
    } cases[] = {
        {"nothing.bin",
         "{\"format\": 1, \"file\": \"nothing.bin\", \"status\": 2, \"error\": \"cannot open "
         "nothing.bin for reading: No such file or directory\"}\n"},
#if defined(_WIN32)
        // A directory does not open as a file there at all.
        {"dir",
         "{\"format\": 1, \"file\": \"dir\", \"status\": 2, \"error\": \"cannot open dir for "
         "reading: Permission denied\"}\n"},
#else
        {"dir",
         "{\"format\": 1, \"file\": \"dir\", \"status\": 2, \"error\": \"dir is not a regular "
         "file\"}\n"},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The JSON goes to standard output even when there is nothing to show, but without members
        // for records, warnings or summary. Standard error has to match the run without --json
        // exactly.
        const auto shown = test::run_patch(tool.work, {"show", "--json", c.file});
        EXPECT_EQ(shown.status, 2);
        EXPECT_EQ(shown.out, c.json);
        const auto words = test::run_patch(tool.work, {"show", c.file});
        // Without --json nothing at all goes to standard output, so the reason stands on standard
        // error alone.
        EXPECT_EQ(words.out, "");
        EXPECT_EQ(shown.err, words.err);
    }
}

}  // namespace

}  // namespace zolvane
