// zolvane-verify --map, --where and --screen --table: the disk at a glance,
// where a screen cell lies in each image, and the hex editors' table.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/good_run.hpp"
#include "support/json.hpp"
#include "support/run_tool.hpp"

namespace zolvane {
namespace {

using test::Bytes;
using Json = nlohmann::json;

constexpr const char* kKey =
    "\n"
    "B  the boot track\n"
    "P  the payload\n"
    ".  the fill\n"
    "X  data that differ from what the inputs make\n"
    "H  a sector header that differs from what the inputs make\n"
    "?  a sector missing from the image\n";

// Line `n` of `text`, counted from 0, without its "\n".
std::string line_of(const std::string& text, std::size_t n) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < n && at != std::string::npos; ++i) {
        at = text.find('\n', at);
        if (at != std::string::npos) ++at;
    }
    if (at == std::string::npos || at >= text.size()) return {};
    return text.substr(at, text.find('\n', at) - at);
}

// The map's line of `track`: the title is line 0.
std::string track_line(const std::string& map, int track) {
    return line_of(map, static_cast<std::size_t>(track) + 1);
}

// The D88 record of track `track`, record `record`: a 688-byte header, then
// 272 bytes a record, a 16-byte header before its 256 data bytes.
std::size_t d88_record(int track, int record) {
    return 688 +
           272 * (static_cast<std::size_t>(track) * 16 + static_cast<std::size_t>(record) - 1);
}

void lay(Bytes& image, std::size_t at, std::uint8_t value) {
    image.at(at) = value;
}

TEST(VerifyMap, GoodSamples) {
    test::ToolRun tool;
    test::make_good_run(tool);
    const auto result = test::run_verify(tool.work, {"--map"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(line_of(result.out, 0), "zolvane.d88: tracks 0-39, records 1-16");
    EXPECT_EQ(track_line(result.out, 0), " 0 BBBBBBBBBBBBBBBB");
    EXPECT_EQ(track_line(result.out, 1), " 1 PPPPPPPPPPPPPPPP");
    EXPECT_EQ(track_line(result.out, 5), " 5 PPPPPPPPPPPPPPPP");
    EXPECT_EQ(track_line(result.out, 6), " 6 ................");
    EXPECT_EQ(track_line(result.out, 39), "39 ................");
    // 41 lines, then the key and nothing after it.
    ASSERT_GE(result.out.size(), std::string(kKey).size());
    EXPECT_EQ(result.out.substr(result.out.size() - std::string(kKey).size()), kKey);
    EXPECT_EQ(result.out.size(), 39 + 40 * 20 + std::string(kKey).size());

    const auto json = test::run_verify(tool.work, {"--json", "--map"});
    EXPECT_EQ(json.status, 0);
    const Json document = test::parse_json(json.out);
    EXPECT_EQ(document.at("status").get<std::int64_t>(), 0);
    EXPECT_EQ(document.at("up_to_date").at("result").get<std::string>(), "passed");
    const Json& map = document.at("map");
    EXPECT_EQ(map.at("file").get<std::string>(), "zolvane.d88");
    EXPECT_TRUE(map.at("compared").is_boolean());
    EXPECT_TRUE(map.at("compared").get<bool>());
    ASSERT_EQ(map.at("tracks").size(), 40u);
    EXPECT_EQ(map.at("tracks").at(0).get<std::string>(), "BBBBBBBBBBBBBBBB");
    EXPECT_EQ(map.at("tracks").at(5).get<std::string>(), "PPPPPPPPPPPPPPPP");
    EXPECT_EQ(map.at("tracks").at(6).get<std::string>(), "................");
    EXPECT_EQ(map.at("tracks").at(39).get<std::string>(), "................");
    // Without --map the checks' JSON has no map.
    EXPECT_FALSE(test::parse_json(test::run_verify(tool.work, {"--json"}).out).contains("map"));
}

// Changed data in the boot track, the payload and the fill; a sector header
// changed in a field past its ID, one whose record number is changed so
// that no reader finds the sector, and one that names another's; a sector
// record cut out of its track, after which the track's other sectors and
// the tracks behind it are read where they now lie.
TEST(VerifyMap, ChangedSectorsHeadersAndACutRecord) {
    test::ToolRun tool;
    test::make_good_run(tool);
    Bytes d88 = tool.get("zolvane.d88");
    lay(d88, d88_record(0, 5) + 16 + 100, 0x00);    // the boot track's fill
    lay(d88, d88_record(2, 3) + 16 + 10, 0x5A);     // a payload sector
    lay(d88, d88_record(20, 16) + 16 + 255, 0x00);  // an empty sector
    lay(d88, d88_record(3, 4) + 8, 0x10);           // its status
    lay(d88, d88_record(7, 2) + 2, 17);             // R
    // Record 2 of track 1 claims to be record 3: a reader takes it for
    // record 3, whose data then differ, and finds no record 2.
    lay(d88, d88_record(1, 2) + 2, 3);
    // Track 4 record 6 cut out: the track's headers count 15 sectors, and
    // the track table's entries behind it point 272 bytes lower.
    const std::size_t cut = d88_record(4, 6);
    d88.erase(d88.begin() + static_cast<std::ptrdiff_t>(cut),
              d88.begin() + static_cast<std::ptrdiff_t>(cut + 272));
    for (int record = 1; record <= 15; ++record) lay(d88, d88_record(4, record) + 4, 15);
    for (int track = 5; track < 40; ++track) {
        const std::size_t entry = 32 + std::size_t{8} * static_cast<std::size_t>(track);
        const std::size_t offset = d88_record(track, 1) - 272;
        for (std::size_t i = 0; i < 4; ++i) {
            d88[entry + i] = static_cast<std::uint8_t>(offset >> (8 * i));
        }
    }
    tool.put("zolvane.d88", d88);

    const auto result = test::run_verify(tool.work, {"--map"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(track_line(result.out, 0), " 0 BBBBXBBBBBBBBBBB");
    EXPECT_EQ(track_line(result.out, 1), " 1 PHXPPPPPPPPPPPPP");
    EXPECT_EQ(track_line(result.out, 2), " 2 PPXPPPPPPPPPPPPP");
    EXPECT_EQ(track_line(result.out, 3), " 3 PPPHPPPPPPPPPPPP");
    EXPECT_EQ(track_line(result.out, 4), " 4 PPPPP?PPPPPPPPPP");
    EXPECT_EQ(track_line(result.out, 5), " 5 PPPPPPPPPPPPPPPP");
    EXPECT_EQ(track_line(result.out, 7), " 7 .H..............");
    EXPECT_EQ(track_line(result.out, 20), "20 ...............X");
    EXPECT_EQ(track_line(result.out, 39), "39 ................");

    const Json json = test::parse_json(test::run_verify(tool.work, {"--map", "--json"}).out);
    EXPECT_EQ(json.at("status").get<std::int64_t>(), 1);
    EXPECT_EQ(json.at("map").at("tracks").at(4).get<std::string>(), "PPPPP?PPPPPPPPPP");
    EXPECT_EQ(json.at("map").at("tracks").at(7).get<std::string>(), ".H..............");

    // Without the inputs only the layout and the sectors a reader cannot
    // find show; the image's structure still fails.
    std::filesystem::remove(tool.work / "loader.bin");
    const auto alone = test::run_verify(tool.work, {"--map"});
    EXPECT_EQ(alone.status, 1);
    EXPECT_EQ(track_line(alone.out, 0), " 0 BBBBBBBBBBBBBBBB");
    EXPECT_EQ(track_line(alone.out, 1), " 1 P?PPPPPPPPPPPPPP");
    EXPECT_EQ(track_line(alone.out, 2), " 2 PPPPPPPPPPPPPPPP");
    EXPECT_EQ(track_line(alone.out, 3), " 3 PPPPPPPPPPPPPPPP");
    EXPECT_EQ(track_line(alone.out, 4), " 4 PPPPP?PPPPPPPPPP");
    EXPECT_EQ(track_line(alone.out, 7), " 7 .?..............");
    EXPECT_EQ(line_of(alone.out, 41), "");
    EXPECT_EQ(line_of(alone.out, 48), "X and H need the inputs: no loader.bin");
    EXPECT_EQ(line_of(alone.out, 49), "");
    const Json without = test::parse_json(test::run_verify(tool.work, {"--json", "--map"}).out);
    EXPECT_FALSE(without.at("map").at("compared").get<bool>());
}

void put32(Bytes& image, std::size_t at, std::size_t value) {
    for (std::size_t i = 0; i < 4; ++i)
        image.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

// Record `record` of `track` cut out: the track's headers count 15 sectors,
// and the table's entries of the tracks behind it point 272 bytes lower.
void cut_record(Bytes& d88, int track, int record) {
    const std::size_t cut = d88_record(track, record);
    d88.erase(d88.begin() + static_cast<std::ptrdiff_t>(cut),
              d88.begin() + static_cast<std::ptrdiff_t>(cut + 272));
    for (int r = 1; r <= 15; ++r) lay(d88, d88_record(track, r) + 4, 15);
    for (int t = track + 1; t < 40; ++t) {
        put32(d88, 32 + std::size_t{8} * static_cast<std::size_t>(t), d88_record(t, 1) - 272);
    }
}

// The map marks what the checks find: records of a track in each other's
// place, which a comparison in place finds changed; sectors found through
// another entry of the track table than their own track's, side 0, which
// no reader takes; a changed header beside a sector cut out of its track,
// each marked where it stands; a last sector that the file's end cuts.
TEST(VerifyMap, SectorsOutOfTheirPlace) {
    struct Case {
        const char* what;
        void (*lay)(Bytes&);
        std::vector<std::pair<int, std::string>> lines;  // track, its line
    };
    const Case cases[] = {
        {"track 2, records 3 and 4 in each other's place",
         [](Bytes& d88) {
             std::swap_ranges(d88.begin() + static_cast<std::ptrdiff_t>(d88_record(2, 3)),
                              d88.begin() + static_cast<std::ptrdiff_t>(d88_record(2, 4)),
                              d88.begin() + static_cast<std::ptrdiff_t>(d88_record(2, 4)));
         },
         {{1, " 1 PPPPPPPPPPPPPPPP"}, {2, " 2 PPHHPPPPPPPPPPPP"}, {3, " 3 PPPPPPPPPPPPPPPP"}}},
        {"the table's entries of tracks 1 and 2 in each other's place",
         [](Bytes& d88) {
             put32(d88, 32 + 4 * 2, d88_record(2, 1));
             put32(d88, 32 + 4 * 4, d88_record(1, 1));
         },
         {{0, " 0 BBBBBBBBBBBBBBBB"},
          {1, " 1 HHHHHHHHHHHHHHHH"},
          {2, " 2 HHHHHHHHHHHHHHHH"},
          {3, " 3 PPPPPPPPPPPPPPPP"}}},
        {"a one-sided table: the tracks in entries 0-39",
         [](Bytes& d88) {
             std::fill_n(d88.begin() + 32, 656, 0);
             for (int t = 0; t < 40; ++t)
                 put32(d88, 32 + 4 * static_cast<std::size_t>(t), d88_record(t, 1));
         },
         {{0, " 0 BBBBBBBBBBBBBBBB"},
          {1, " 1 HHHHHHHHHHHHHHHH"},
          {20, "20 HHHHHHHHHHHHHHHH"},
          {39, "39 HHHHHHHHHHHHHHHH"}}},
        {"track 4, record 1 in track 3's track",
         [](Bytes& d88) {
             for (int r = 1; r <= 16; ++r) lay(d88, d88_record(3, r) + 4, 17);
             lay(d88, d88_record(4, 1) + 4, 17);
             for (int r = 2; r <= 16; ++r) lay(d88, d88_record(4, r) + 4, 15);
             put32(d88, 32 + 4 * 8, d88_record(4, 2));
         },
         {{3, " 3 PPPPPPPPPPPPPPPP"}, {4, " 4 HPPPPPPPPPPPPPPP"}, {5, " 5 PPPPPPPPPPPPPPPP"}}},
        {"track 1, record 3 cut out, record 7's R 17",
         [](Bytes& d88) {
             lay(d88, d88_record(1, 7) + 2, 17);
             cut_record(d88, 1, 3);
         },
         {{1, " 1 PP?PPPHPPPPPPPPP"}, {2, " 2 PPPPPPPPPPPPPPPP"}}},
        {"track 1, record 3's R 17, record 9 cut out",
         [](Bytes& d88) {
             lay(d88, d88_record(1, 3) + 2, 17);
             cut_record(d88, 1, 9);
         },
         {{1, " 1 PPHPPPPP?PPPPPPP"}}},
        {"the file cut 100 bytes into its last sector's data",
         [](Bytes& d88) { d88.resize(d88.size() - 100); },
         {{38, "38 ................"}, {39, "39 ...............?"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::ToolRun tool;
        test::make_good_run(tool);
        Bytes d88 = tool.get("zolvane.d88");
        c.lay(d88);
        tool.put("zolvane.d88", d88);
        const auto result = test::run_verify(tool.work, {"--map"});
        EXPECT_EQ(result.status, 1);
        for (const auto& [track, line] : c.lines) EXPECT_EQ(track_line(result.out, track), line);
    }
}

// Where there is no D88 image, the raw image's map: its six tracks, the
// rest of the disk as the empty sectors it is, sectors past a file cut
// short missing.
TEST(VerifyMap, TheRawImageWhereThereIsNoD88) {
    test::ToolRun tool;
    test::make_good_run(tool);
    std::filesystem::remove(tool.work / "zolvane.d88");
    const auto good = test::run_verify(tool.work, {"--map"});
    EXPECT_EQ(good.status, 0);
    EXPECT_EQ(line_of(good.out, 0), "zolvane.dsk: tracks 0-39, records 1-16");
    EXPECT_EQ(track_line(good.out, 0), " 0 BBBBBBBBBBBBBBBB");
    EXPECT_EQ(track_line(good.out, 5), " 5 PPPPPPPPPPPPPPPP");
    EXPECT_EQ(track_line(good.out, 6), " 6 ................");
    EXPECT_EQ(track_line(good.out, 39), "39 ................");

    Bytes raw = tool.get("zolvane.dsk");
    lay(raw, 256 * (16 * 3 + 8) + 7, 0x00);  // track 3, record 9
    raw.resize(raw.size() - 256 - 1);        // track 5's last two records cut
    tool.put("zolvane.dsk", raw);
    const auto changed = test::run_verify(tool.work, {"--map"});
    EXPECT_EQ(changed.status, 1);
    EXPECT_EQ(track_line(changed.out, 3), " 3 PPPPPPPPXPPPPPPP");
    EXPECT_EQ(track_line(changed.out, 5), " 5 PPPPPPPPPPPPPP??");
    EXPECT_EQ(track_line(changed.out, 6), " 6 ................");
}

TEST(VerifyMap, NothingToMap) {
    test::ToolRun tool;
    test::make_good_run(tool);
    std::filesystem::remove(tool.work / "zolvane.d88");
    std::filesystem::remove(tool.work / "zolvane.dsk");
    const auto result = test::run_verify(tool.work, {"--map"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "zolvane-verify: .: no zolvane.d88 or zolvane.dsk can be read to map\n");
    const auto json = test::run_verify(tool.work, {"--map", "--json"});
    EXPECT_EQ(json.status, 2);
    EXPECT_EQ(json.err, result.err);
    const Json document = test::parse_json(json.out);
    EXPECT_EQ(document.at("status").get<std::int64_t>(), 2);
    EXPECT_TRUE(document.at("map").is_null());

    const auto elsewhere = test::run_verify(tool.scratch.path, {"--map", "work"});
    EXPECT_EQ(elsewhere.out, "");
    EXPECT_EQ(elsewhere.err,
              "zolvane-verify: work: no zolvane.d88 or zolvane.dsk can be read to map\n");
    const auto nowhere = test::run_verify(tool.scratch.path, {"--map", "nowhere"});
    EXPECT_EQ(nowhere.status, 2);
    EXPECT_EQ(nowhere.out, "");
    EXPECT_EQ(nowhere.err, "zolvane-verify: nowhere: no such directory\n");
}

// The lines of `out` that place a byte in one of the three images written
// out in the expectations below; `others` counts the lines that place one
// in any other image of the registry.
std::string lines_of_the_three(const std::string& out, std::size_t& others) {
    std::string kept;
    std::size_t start = 0;
    while (start < out.size()) {
        const std::size_t end = out.find('\n', start);
        const std::string line = out.substr(start, end - start + 1);
        start = end == std::string::npos ? out.size() : end + 1;
        const bool of_an_image = line.starts_with("  ") && line.find(':') != std::string::npos;
        const bool of_the_three = line.starts_with("  zolvane2.p6:") ||
                                  line.starts_with("  zolvane.dsk:") ||
                                  line.starts_with("  zolvane.d88:");
        if (of_an_image && !of_the_three) {
            ++others;
        } else {
            kept += line;
        }
    }
    return kept;
}

// Offsets worked out by hand: the character of cell i at payload 0x4C00 + i,
// its attribute at 0x4800 + i; the tape's payload after its 16-byte header,
// the raw image's after the 4,096 bytes of the boot track, 256 bytes a
// sector; the D88 image's sector k's data at 688 + 272 k + 16.
TEST(VerifyWhere, CellsInWordsAndJson) {
    test::ToolRun tool;
    struct Case {
        std::vector<std::string> args;
        const char* out;
    };
    const Case cases[] = {
        {{"--where", "45"},
         "cell 45 (row 1, column 5)\n"
         "character: payload byte 19501 (0x4C2D)\n"
         "  zolvane2.p6: byte 19517 (0x4C3D)\n"
         "  zolvane.dsk: byte 23597 (0x5C2D), track 5, record 13, byte 45\n"
         "  zolvane.d88: byte 25773 (0x64AD), track 5, record 13, byte 45\n"
         "attribute: payload byte 18477 (0x482D)\n"
         "  zolvane2.p6: byte 18493 (0x483D)\n"
         "  zolvane.dsk: byte 22573 (0x582D), track 5, record 9, byte 45\n"
         "  zolvane.d88: byte 24685 (0x606D), track 5, record 9, byte 45\n"},
        {{"--where=1,5"},
         "cell 45 (row 1, column 5)\n"
         "character: payload byte 19501 (0x4C2D)\n"
         "  zolvane2.p6: byte 19517 (0x4C3D)\n"
         "  zolvane.dsk: byte 23597 (0x5C2D), track 5, record 13, byte 45\n"
         "  zolvane.d88: byte 25773 (0x64AD), track 5, record 13, byte 45\n"
         "attribute: payload byte 18477 (0x482D)\n"
         "  zolvane2.p6: byte 18493 (0x483D)\n"
         "  zolvane.dsk: byte 22573 (0x582D), track 5, record 9, byte 45\n"
         "  zolvane.d88: byte 24685 (0x606D), track 5, record 9, byte 45\n"},
        // The last cell: the payload's last byte, the end of track 5; so
        // too with leading zeros.
        {{"--where", "25,23"},
         "cell 1023 (row 25, column 23)\n"
         "character: payload byte 20479 (0x4FFF)\n"
         "  zolvane2.p6: byte 20495 (0x500F)\n"
         "  zolvane.dsk: byte 24575 (0x5FFF), track 5, record 16, byte 255\n"
         "  zolvane.d88: byte 26799 (0x68AF), track 5, record 16, byte 255\n"
         "attribute: payload byte 19455 (0x4BFF)\n"
         "  zolvane2.p6: byte 19471 (0x4C0F)\n"
         "  zolvane.dsk: byte 23551 (0x5BFF), track 5, record 12, byte 255\n"
         "  zolvane.d88: byte 25711 (0x646F), track 5, record 12, byte 255\n"},
        {{"--where", "0"},
         "cell 0 (row 0, column 0)\n"
         "character: payload byte 19456 (0x4C00)\n"
         "  zolvane2.p6: byte 19472 (0x4C10)\n"
         "  zolvane.dsk: byte 23552 (0x5C00), track 5, record 13, byte 0\n"
         "  zolvane.d88: byte 25728 (0x6480), track 5, record 13, byte 0\n"
         "attribute: payload byte 18432 (0x4800)\n"
         "  zolvane2.p6: byte 18448 (0x4810)\n"
         "  zolvane.dsk: byte 22528 (0x5800), track 5, record 9, byte 0\n"
         "  zolvane.d88: byte 24640 (0x6040), track 5, record 9, byte 0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const auto result = test::run_verify(tool.work, c.args);
        EXPECT_EQ(result.status, 0);
        std::size_t others = 0;
        EXPECT_EQ(lines_of_the_three(result.out, others), c.out);
        // Every other image places the character and the attribute too.
        EXPECT_EQ(others, 2 * (kImageKinds - 3));
        EXPECT_EQ(result.err, "");
    }
    const std::pair<std::vector<std::string>, const char*> same_cells[] = {
        {{"--where", "001023"}, "25,23"},
        {{"--where", "0000000000000000000001023"}, "25,23"},
        {{"--where", "00000,0"}, "0"},
        {{"--where", "0001,05"}, "45"},
    };
    for (const auto& [args, cell] : same_cells) {
        SCOPED_TRACE(args.back());
        const auto result = test::run_verify(tool.work, args);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, test::run_verify(tool.work, {"--where", cell}).out);
        EXPECT_NE(result.out, "");
    }

    const auto json = test::run_verify(tool.work, {"--json", "--where", "25,23"});
    EXPECT_EQ(json.status, 0);
    const Json document = test::parse_json(json.out);
    EXPECT_EQ(document.at("format").get<std::int64_t>(), 1);
    EXPECT_EQ(document.at("status").get<std::int64_t>(), 0);
    EXPECT_EQ(document.at("cell").get<std::int64_t>(), 1023);
    EXPECT_EQ(document.at("row").get<std::int64_t>(), 25);
    EXPECT_EQ(document.at("column").get<std::int64_t>(), 23);
    const Json& character = document.at("character");
    EXPECT_EQ(character.at("payload_offset").get<std::int64_t>(), 20479);
    ASSERT_EQ(character.at("images").size(), kImageKinds);
    EXPECT_EQ(character.at("images").at(0).at("file").get<std::string>(), "zolvane2.p6");
    EXPECT_EQ(character.at("images").at(0).at("offset").get<std::int64_t>(), 20495);
    EXPECT_FALSE(character.at("images").at(0).contains("track"));
    EXPECT_EQ(character.at("images").at(2).at("file").get<std::string>(), "zolvane.d88");
    EXPECT_EQ(character.at("images").at(2).at("offset").get<std::int64_t>(), 26799);
    EXPECT_EQ(character.at("images").at(2).at("track").get<std::int64_t>(), 5);
    EXPECT_EQ(character.at("images").at(2).at("record").get<std::int64_t>(), 16);
    EXPECT_EQ(character.at("images").at(2).at("byte").get<std::int64_t>(), 255);
    const Json& attribute = document.at("attribute");
    EXPECT_EQ(attribute.at("payload_offset").get<std::int64_t>(), 19455);
    EXPECT_EQ(attribute.at("images").at(1).at("file").get<std::string>(), "zolvane.dsk");
    EXPECT_EQ(attribute.at("images").at(1).at("offset").get<std::int64_t>(), 23551);
    EXPECT_EQ(attribute.at("images").at(1).at("record").get<std::int64_t>(), 12);
}

TEST(VerifyTable, TheHexEditorsTable) {
    test::ToolRun tool;
    const auto result = test::run_verify(tool.work, {"--screen", "--table"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    // 95 printable ASCII codes and 63 katakana, one line each.
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 158);
    EXPECT_EQ(line_of(result.out, 0), "20= ");
    EXPECT_EQ(line_of(result.out, 33), "41=A");
    EXPECT_EQ(line_of(result.out, 60), "5C=\xC2\xA5");
    EXPECT_EQ(line_of(result.out, 94), "7E=\xE2\x80\xBE");
    EXPECT_EQ(line_of(result.out, 95), "A1=\xEF\xBD\xA1");
    EXPECT_EQ(line_of(result.out, 111), "B1=\xEF\xBD\xB1");
    EXPECT_EQ(line_of(result.out, 157), "DF=\xEF\xBE\x9F");
    EXPECT_EQ(result.out.back(), '\n');
    EXPECT_EQ(test::run_verify(tool.work, {"--table", "--screen"}).out, result.out);
}

}  // namespace
}  // namespace zolvane
