// zolvane-patch make on images as their readers read them: the kind of an
// image by its name and size, layouts other than the tool's (sectors and
// tracks in another order, more tracks, the whole disk raw, a tape with
// bytes after its end), payload sectors missing or found twice, a payload
// too unlike the inputs', and the summary's sectors and cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "patch_runs.hpp"
#include "support/good_run.hpp"

namespace zolvane {

namespace {

using test::Bytes;
using test::operator+;

// Sector record k of the D88 image at 688 + 272 * k; track t at 688 + 4,352 * t.
constexpr std::size_t record_at(std::size_t k) {
    // k counts records from 0 over the whole disk, 16 to a track, so record r of track t is k = 16
    // * t + r - 1. Track 1, record 2 is k = 17, at 688 + 272 * 17 = 5312. The result points at the
    // record's 16-byte header; its 256 data bytes start 16 further on.
    return 688 + 272 * k;
}
// 16 records of 272 bytes. 40 such tracks after the 688 bytes of header and track table give the
// 174,768 bytes expected of a D88 image throughout these tests.
constexpr std::size_t kTrackBytes = 4352;

// Overwrites four bytes in place and never grows the image: at() throws if the field would run
// past the end.
void put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) {
        // Low byte first, the byte order of a D88 image's numbers: 183,472 is 0x0002CCB0 and is
        // stored as B0 CC 02 00.
        bytes.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// The two blocks must not overlap, which std::swap_ranges requires, and both must lie inside the
// image, since raw pointers are used and nothing checks the range. The callers pass whole records,
// tracks or table entries, which keeps to both rules.
void swap_blocks(Bytes& bytes, std::size_t a, std::size_t b, std::size_t count) {
    std::swap_ranges(bytes.data() + a, bytes.data() + a + count, bytes.data() + b);
}

// The first line of `text`, with its "\n".
std::string first_line(const std::string& text) {
    // When there is no "\n", find gives npos, npos + 1 wraps to 0 and the result is empty, so a
    // message whose line was never ended does not pass for a first line.
    return text.substr(0, text.find('\n') + 1);
}

// A known ending decides the kind whatever the size, and the size is then checked against that
// kind. A name without one leaves only the size to go by. Status 0 goes with an image laid out as
// the tool's, 1 with a layout warning and 2 with an image that is refused.
TEST(PatchLayouts, KindByNameAndSize) {
    test::ToolRun tool;
    test::make_good_run(tool);
    const Bytes tape = tool.get("zolvane2.p6");
    const Bytes raw = tool.get("zolvane.dsk");
    const Bytes d88 = tool.get("zolvane.d88");
    struct Case {
        const char* name;
        Bytes bytes;
        int status;
        std::string first;  // the first line on standard error
    };
    // The endings offered in the refusal are taken from ImageFormat, so the expected text follows
    // the list of formats instead of repeating it.
    const std::string endings = test::listed(&ImageFormat::ending, " or ");
    // The sizes sit on both sides of each limit. The track table has (688 - 32) / 4 = 164 entries,
    // so 40 + 124 tracks still fit and 40 + 125 do not. A file of 1 << 20 bytes is read and one
    // byte more is refused. An unnamed file passes as a longer D88 image only if the extra bytes
    // are whole tracks.
    const Case cases[] = {
        {"RAW.DSK", raw, 0, "RAW.DSK: no differences in the payload\n"},
        {"TAPE.DSK", tape, 2,
         "TAPE.DSK is 20496 bytes, shorter than the 24576 of a raw disk image\n"},
        {"tape.dsk", tape, 2,
         "tape.dsk is 20496 bytes, shorter than the 24576 of a raw disk image\n"},
        {"Tape.P6", tape, 0, "Tape.P6: no differences in the payload\n"},
        {"tape", tape, 0, "tape: no differences in the payload\n"},
        {"disk", d88, 0, "disk: no differences in the payload\n"},
        {"raw", raw, 0, "raw: no differences in the payload\n"},
        // A D88 image of 40 tracks and a byte: not the tool's size, nor one
        // of more tracks. Named, it is read as a D88 image and the byte
        // warned of; unnamed, nothing tells what it is.
        {"long.d88", d88 + Bytes{0}, 1,
         "long.d88: warning: not laid out as zolvane-images writes it: 174769 bytes, where it "
         "writes 174768; the payload is taken where a reader finds it\n"},
        {"long", d88 + Bytes{0}, 2,
         "cannot tell which image long is (174769 bytes): name it " + endings + "\n"},
        {"short.d88", Bytes(d88.begin(), d88.end() - 1), 2,
         "short.d88 is 174767 bytes, shorter than the 174768 of a D88 image\n"},
        // 163,840 bytes: the whole disk raw; 174,768 + 2 * 4,352: a D88 image of 42 tracks.
        {"whole", raw + Bytes(163'840 - 24'576, 0xFF), 1,
         "whole: warning: not laid out as zolvane-images writes it: 163840 bytes, the whole "
         "disk, where it writes 24576; the payload is taken where a reader finds it\n"},
        {"more", d88 + Bytes(2 * kTrackBytes, 0), 1,
         "more: warning: not laid out as zolvane-images writes it: 183472 bytes, where it writes "
         "174768; the payload is taken where a reader finds it\n"},
        // 124 tracks more: every entry of the table.
        {"most", d88 + Bytes(124 * kTrackBytes, 0), 1,
         "most: warning: not laid out as zolvane-images writes it: 714416 bytes, where it writes "
         "174768; the payload is taken where a reader finds it\n"},
        {"most", d88 + Bytes(125 * kTrackBytes, 0), 2,
         "cannot tell which image most is (718768 bytes): name it " + endings + "\n"},
        {"more", d88 + Bytes(2 * kTrackBytes + 1, 0), 2,
         "cannot tell which image more is (183473 bytes): name it " + endings + "\n"},
        {"odd.dsk", raw + Bytes(256, 0xFF), 2,
         "odd.dsk is 24832 bytes: a raw disk image is 24576 bytes, or 163840 for the whole disk\n"},
        {"long.p6", tape + Bytes{1, 2}, 1,
         "long.p6: warning: not laid out as zolvane-images writes it: 20498 bytes, where it "
         "writes 20496; the payload is taken where a reader finds it\n"},
        {"mib.d88", d88 + Bytes((1 << 20) - d88.size(), 0), 1,
         "mib.d88: warning: not laid out as zolvane-images writes it: 1048576 bytes, where it "
         "writes 174768; the payload is taken where a reader finds it\n"},
        {"huge.d88", d88 + Bytes((1 << 20) + 1 - d88.size(), 0), 2,
         "huge.d88 is longer than 1048576 bytes, more than any image holds\n"},
    };
    for (const Case& c : cases) {
        // The size is part of the trace because "most" and "more" each stand for two cases.
        SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(c.bytes.size()));
        tool.put(c.name, c.bytes);
        const auto made = test::run_patch(tool.work, {"make", c.name}, ">>patch.bin");
        EXPECT_EQ(made.status, c.status);
        // Only the first line is compared, because an image with extra tracks or bytes draws more
        // warnings after it. Those lines are checked in full by the layout tests below.
        EXPECT_EQ(first_line(made.err), "zolvane-patch: " + std::string(c.first));
        // Removed before the next case, so that names used twice, or differing only in case on a
        // file system that ignores it, start from no file.
        std::filesystem::remove(tool.work / c.name);
    }
}

// One way to rearrange an image without changing what its sectors hold in the payload. The test
// edits the payload first and calls lay afterwards, so lay may move sectors freely but must leave
// the payload bytes themselves alone.
struct Layout {
    const char* what;
    const char* image;          // the tool's image it is made from
    const char* name;           // the file make is given
    // A plain function pointer: the lambdas in the table must capture nothing, and a named
    // function such as two_more_tracks fits as well.
    void (*lay)(Bytes& image);  // into the layout
    // Compared as one string, so the order of the lines and the absence of others are checked too.
    std::string warnings;       // every warning line, "NAME: warning: " left out
};

// Swaps the 16 records of a track into the order 1, 9, 2, 10, ... 8, 16.
void interleave_track(Bytes& image, std::size_t track) {
    // A copy of the track as it was, needed because the loop writes over the same bytes it would
    // otherwise read from.
    const Bytes was = test::slice(image, 688 + kTrackBytes * track, kTrackBytes);
    for (std::size_t i = 0; i < 16; ++i) {
        // Even places take the first half of the track and odd places the second: i = 0, 1, 2, 3
        // take records 0, 8, 1, 9, counted from 0. Places 0 and 15 keep their own records, so 14
        // of the 16 sectors move.
        const std::size_t record = i % 2 == 0 ? i / 2 : 8 + i / 2;
        std::copy_n(
            was.begin() + static_cast<std::ptrdiff_t>(272 * record), 272,
            image.begin() + static_cast<std::ptrdiff_t>(688 + kTrackBytes * track + 272 * i));
    }
}

// Two tracks more, 40 and 41, formatted as the others: sector headers of
// their C and 256 bytes of 0xE5 each.
void two_more_tracks(Bytes& image) {
    // The tracks are added one after the other at the end of the image, so records already there
    // keep their offsets and the table entries written earlier stay right.
    for (std::size_t track = 40; track < 42; ++track) {
        // Entry 2C of the table is at 32 + 4 * 2C = 32 + 8C. It has to be set before the records
        // are appended, while image.size() is still the offset where the track will start: 174,768
        // for track 40 and 179,120 for track 41.
        put32(image, 32 + 8 * track, static_cast<std::uint32_t>(image.size()));
        for (std::size_t r = 1; r <= 16; ++r) {
            // Track 0's header for the same record is the model, so that everything but C agrees
            // with the other tracks.
            Bytes header = test::slice(image, record_at(r - 1), 16);
            header[0] = static_cast<std::uint8_t>(track);
            image = image + header + Bytes(256, 0xE5);
        }
    }
    // The disk-size field at byte 28 is set last, once the image has its full length: 174,768 + 2
    // * 4,352 = 183,472. Left at the old value, it would not agree with the file.
    put32(image, 28, static_cast<std::uint32_t>(image.size()));
}

// Built once, on the first call, and shared by reference after that. Each entry's warnings depend
// on exact offsets and counts, so a change to a lay function calls for working out its text again.
const std::vector<Layout>& layouts() {
    static const std::vector<Layout> all = {
        {"two sectors in each other's place", "zolvane.d88", "edited.d88",
         [](Bytes& image) { swap_blocks(image, record_at(17), record_at(18), 272); },
         "not laid out as zolvane-images writes it: 2 sectors stand elsewhere than it puts them; "
         "the "
         "payload is taken where a reader finds it\n"},
        {"boot sectors swapped, one changed, a sector's ID changed", "zolvane.d88", "edited.d88",
         [](Bytes& image) {
             // Each record moves with its header, so a reader still finds both by their IDs. They
             // add 2 to the count of sectors standing elsewhere and get no warning line of their
             // own.
             swap_blocks(image, record_at(0), record_at(1), 272);
             // The 16 steps over the sector header, so this changes a data byte. The boot track is
             // no part of the payload, hence a warning that points to loader.bin and not a record.
             image.at(record_at(4) + 16 + 3) ^= 0x01;     // track 0, record 5's data
             // Offset 2 of a sector header is R. With record 3 now calling itself 4, one edit
             // causes two findings: record 3 missing and record 4 found twice.
             image.at(record_at(7 * 16 + 2) + 2) = 4;     // track 7, record 3 says 4
             image.at(record_at(6 * 16 + 9) + 8) = 0x10;  // track 6, record 10's status
         },
         "not laid out as zolvane-images writes it: 2 sectors stand elsewhere than it puts them, "
         "1 of the disk's sectors missing, 1 found twice; the payload is taken where a reader "
         "finds it\n"
         "track 0, record 5 (the boot track): 1 byte differs; the boot track comes from "
         "loader.bin, not from a patch record\n"
         "track 6, record 10, sector headers: 1 byte differs; no patch record can carry them\n"
         "track 7, record 3: missing; no patch record can carry it\n"
         "track 7, record 4: found twice; no patch record can carry it\n"},
        {"two sectors swapped, the media type and the first sector beyond the raw image "
         "changed",
         "zolvane.d88", "edited.d88",
         [](Bytes& image) {
             // k = 17 and 18 are track 1, records 2 and 3, which both hold bytes from kChanged.
             // The records made must follow the sectors to their new places.
             swap_blocks(image, record_at(17), record_at(18), 272);
             image.at(27) ^= 0x01;
             // The raw image is 24,576 / 256 = 96 sectors long, so k = 96 is the first one it does
             // not hold. A change there has no place in the payload and can only be warned of.
             image.at(record_at(96) + 16) ^= 0x01;  // track 6, record 1
         },
         "not laid out as zolvane-images writes it: 2 sectors stand elsewhere than it puts them; "
         "the payload is taken where a reader finds it\n"
         "header, media type: 1 byte differs (from byte 27); no patch record can carry it\n"
         "track 6, record 1 (beyond the raw image, filled with 0xFF): 1 byte differs; no patch "
         "record can carry them\n"},
        {"two tracks in each other's place, the table too", "zolvane.d88", "edited.d88",
         [](Bytes& image) {
             // Whole tracks change places, so all 32 sectors count as standing elsewhere, though
             // each keeps its order within its track.
             swap_blocks(image, 688 + 2 * kTrackBytes, 688 + 3 * kTrackBytes, kTrackBytes);
             // Entries 4 and 6 belong to tracks 2 and 3 on side 0. Swapping them along with the
             // data keeps each track under its own entry; without this step the sectors would be
             // found only under another track's entry and would get no records.
             swap_blocks(image, 32 + 4 * 4, 32 + 4 * 6, 4);
         },
         "not laid out as zolvane-images writes it: 32 sectors stand elsewhere than it puts them; "
         "the "
         "payload is taken where a reader finds it\n"},
        {"the boot track and a payload track interleaved", "zolvane.d88", "edited.d88",
         [](Bytes& image) {
             // 14 sectors move in each of the two tracks, which gives the 28 in the warning.
             interleave_track(image, 0);
             interleave_track(image, 3);
         },
         "not laid out as zolvane-images writes it: 28 sectors stand elsewhere than it puts them; "
         "the "
         "payload is taken where a reader finds it\n"},
        {"two more tracks", "zolvane.d88", "edited.d88", two_more_tracks,
         "not laid out as zolvane-images writes it: 183472 bytes, where it writes 174768, 672 "
         "sectors, where it writes 640; the payload is taken where a reader finds it\n"
         "track 40, records 1-16 (not on the disk zolvane-images writes): 4352 bytes; no patch "
         "record can carry them\n"
         "track 41, records 1-16 (not on the disk zolvane-images writes): 4352 bytes; no patch "
         "record can carry them\n"},
        {"the whole disk raw, a sector beyond the raw image written", "zolvane.dsk", "edited",
         [](Bytes& image) {
             // 40 tracks of 16 sectors of 256 bytes are 163,840. The bytes added are 0xFF, the
             // fill expected beyond the raw image, so they cause no difference by themselves.
             image = image + Bytes(163'840 - 24'576, 0xFF);
             // Sector 100 counted from 0 is 6 * 16 + 4, so track 6, record 5.
             image.at(100 * 256 + 7) = 0;  // track 6, record 5
         },
         "not laid out as zolvane-images writes it: 163840 bytes, the whole disk, where it "
         "writes 24576; the payload is taken where a reader finds it\n"
         "track 6, record 5 (beyond the raw image, filled with 0xFF): 1 byte differs; no patch "
         "record can carry them\n"},
        // The sectors beyond the raw image checked from the first to the last.
        {"the whole disk raw, its first and last sectors beyond the raw image written",
         "zolvane.dsk", "edited",
         [](Bytes& image) {
             image = image + Bytes(163'840 - 24'576, 0xFF);
             // The first byte after the raw image, and below it the last byte of the disk. An
             // error of one at either end of the range checked would lose one of the two warnings.
             image.at(24'576) = 0;      // track 6, record 1
             image.at(163'839) = 0x7F;  // track 39, record 16
         },
         "not laid out as zolvane-images writes it: 163840 bytes, the whole disk, where it "
         "writes 24576; the payload is taken where a reader finds it\n"
         "track 6, record 1 (beyond the raw image, filled with 0xFF): 1 byte differs; no patch "
         "record can carry them\n"
         "track 39, record 16 (beyond the raw image, filled with 0xFF): 1 byte differs; no patch "
         "record can carry them\n"},
        {"two more tracks, the last sector cut by the file's end", "zolvane.d88", "edited.d88",
         [](Bytes& image) {
             two_more_tracks(image);
             // The cut falls in the data of track 41's last record, whose header stays whole. That
             // record still counts among the 672 sectors, but the track is reported with 4,352 -
             // 100 = 4,252 bytes.
             image.resize(image.size() - 100);
         },
         "not laid out as zolvane-images writes it: 183372 bytes, where it writes 174768, 672 "
         "sectors, where it writes 640; the payload is taken where a reader finds it\n"
         "track 40, records 1-16 (not on the disk zolvane-images writes): 4352 bytes; no patch "
         "record can carry them\n"
         "track 41, records 1-16 (not on the disk zolvane-images writes): 4252 bytes; no patch "
         "record can carry them\n"},
        {"track 39 left out of the table", "zolvane.d88", "edited.d88",
         [](Bytes& image) { put32(image, 32 + 4 * 78, 0); },
         "not laid out as zolvane-images writes it: 624 sectors, where it writes 640, 16 of the "
         "disk's sectors missing; the payload is taken where a reader finds it\n"
         "track 39, records 1-16: missing; no patch record can carry them\n"
         "after the image's end, from byte 170416: 4352 bytes; no patch record can carry them\n"},
        // Sectors of another disk side by side on one track, on each side:
        // each side a place of its own.
        {"track 39's last two sectors of another disk, on side 0 and side 1", "zolvane.d88",
         "edited.d88",
         [](Bytes& image) {
             // 638 is 39 * 16 + 14, so track 39, record 15, and 639 is record 16. Changing an ID
             // both takes a sector off the disk and adds one that does not belong there, so the
             // edits yield a line for the missing pair and one line for each stranger.
             image.at(record_at(638) + 2) = 17;  // R
             image.at(record_at(639) + 1) = 1;   // H
             image.at(record_at(639) + 2) = 18;
         },
         "not laid out as zolvane-images writes it: 2 of the disk's sectors missing; the payload "
         "is taken where a reader finds it\n"
         "track 39, records 15-16: missing; no patch record can carry them\n"
         "track 39, record 17 (not on the disk zolvane-images writes): 272 bytes; no patch "
         "record can carry them\n"
         "track 39, side 1, record 18 (not on the disk zolvane-images writes): 272 bytes; no "
         "patch record can carry them\n"},
        {"a tape with bytes after its end", "zolvane2.p6", "edited.p6",
         [](Bytes& image) {
             // The four bytes follow the tape's 20,496, so the payload stands where it did and
             // only the end is reported.
             image = image + Bytes{'P', '6', 0, 0};
         },
         "not laid out as zolvane-images writes it: 20500 bytes, where it writes 20496; the "
         "payload is taken where a reader finds it\n"
         "after the image's end, from byte 20496: 4 bytes; no patch record can carry them\n"},
        {"a tape one byte too long", "zolvane2.p6", "edited.p6",
         [](Bytes& image) { image.push_back(0); },
         "not laid out as zolvane-images writes it: 20497 bytes, where it writes 20496; the "
         "payload is taken where a reader finds it\n"
         "after the image's end, from byte 20496: 1 byte; no patch record can carry it\n"},
    };
    return all;
}

// Payload bytes changed before the layout is made: in the sectors moved
// (track 1, records 2-3; track 3; track 3, record 5) and one left in place.
constexpr std::size_t kChanged[] = {0x105, 0x210, 0x2005, 0x2400, 0x1234};

// The same five edits go into every layout and into a raw image kept for comparison. The patch
// made from the rearranged image is then used in a run of the tool, whose raw image must equal
// that copy. In this way both the offsets in the records and the claim that nothing else changed
// are checked.
TEST(PatchLayouts, ThePayloadChangeAloneFromAnotherLayout) {
    for (const Layout& layout : layouts()) {
        SCOPED_TRACE(layout.what);
        // A fresh run for each layout, because make appends to patch.bin and the tool is run again
        // with it; records from one layout would otherwise add to the next.
        test::ToolRun tool;
        test::make_good_run(tool);
        Bytes image = tool.get(layout.image);
        Bytes wanted = tool.get("zolvane.dsk");
        for (const std::size_t p : kChanged) {
            // payload_offset_in is given the name of the tool's own image and so knows only the
            // tool's layout. These edits must therefore come before lay moves anything.
            image.at(test::payload_offset_in(layout.image, p)) ^= 0x5A;
            // In the raw image the payload follows the boot track, 16 * 256 = 4,096 bytes, so
            // payload byte 0x105 is at 4,096 + 0x105.
            wanted.at(4096 + p) ^= 0x5A;
        }
        layout.lay(image);
        tool.put(layout.name, image);
        const auto made = test::run_patch(tool.work, {"make", layout.name}, ">>patch.bin");
        EXPECT_EQ(made.status, 1);
        std::string warnings = test::lines_starting(
            made.err, "zolvane-patch: " + std::string(layout.name) + ": warning: ");
        // Cuts each line from its start through ": warning: ", which is 11 characters long. On the
        // first line rfind finds no "\n", and npos + 1 wraps to 0, the start of the text. The
        // search may go on from the same position after a cut, as the next line begins with the
        // same prefix and its marker lies further on.
        for (std::size_t at = 0; (at = warnings.find(": warning: ", at)) != std::string::npos;) {
            warnings.erase(warnings.rfind('\n', at) + 1, at + 11 - (warnings.rfind('\n', at) + 1));
        }
        EXPECT_EQ(warnings, layout.warnings);
        // No two of the changed bytes are neighbours, so each gets a record of its own: 5 records
        // of 5 bytes, one of them data. Payload byte 0x1234 is in sector 18 of the payload, which
        // is 16 + 2, so track 2, record 3.
        EXPECT_NE(made.err.find(": 5 records, 25 bytes, for 5 differing payload bytes in track 1, "
                                "records 2-3; track 2, record 3; track 3, record 1; track 3, "
                                "record 5\n"),
                  std::string::npos)
            << made.err;
        // The records make the tool write the payload changed, and nothing else.
        ASSERT_EQ(tool.run().status, 0);
        // Equality over the whole raw image, boot track included, would show a record that wrote
        // one byte too many.
        EXPECT_EQ(tool.get("zolvane.dsk"), wanted);
    }
}

// Four payload bytes are changed, but only the one in track 2, record 1 lies in a sector found
// exactly once. The other three are in a missing sector, one found twice and one that claims
// another track, and must give warnings without records.
TEST(PatchLayouts, PayloadSectorsMissingOrFoundTwiceGetNoRecords) {
    test::ToolRun tool;
    test::make_good_run(tool);
    Bytes d88 = tool.get("zolvane.d88");
    // Track 1, record 2's header says record 3; track 4, record 1's says
    // track 44; both changed, and track 2, record 1 too.
    d88.at(record_at(17) + 2) = 3;
    // k = 64 is 4 * 16, so track 4, record 1, and offset 0 of its header is C. The sector turns up
    // twice in the messages: missing as track 4, and as a sector not on the disk as track 44.
    d88.at(record_at(64)) = 44;
    // Payload offsets divided by 256 give the sector, counted from track 1: 0x100 is record 2 and
    // 0x200 record 3 of track 1, 0x3000 is sector 48 and so track 4, record 1, and 0x1000 is track
    // 2, record 1.
    for (const std::size_t p : {0x100u, 0x200u, 0x3000u, 0x1000u}) {
        d88.at(test::payload_offset_in("zolvane.d88", p)) ^= 0x01;
    }
    tool.put("edited.d88", d88);
    // Read before make runs, since make appends to this file and the test needs what stood there
    // first.
    const Bytes patch = tool.get("patch.bin");
    const auto made = test::run_patch(tool.work, {"make", "edited.d88"}, ">>patch.bin");
    EXPECT_EQ(made.status, 1);
    EXPECT_EQ(made.err,
              "zolvane-patch: edited.d88: warning: not laid out as zolvane-images writes it: 2 of "
              "the disk's "
              "sectors missing, 1 found twice; the payload is taken where a reader finds it\n"
              "zolvane-patch: edited.d88: warning: track 44, record 1 (not on the disk "
              "zolvane-images writes): "
              "272 bytes; no patch record can carry them\n"
              "zolvane-patch: edited.d88: warning: payload sectors missing: track 1, record 2; "
              "track 4, record 1; "
              "no records are made for them\n"
              "zolvane-patch: edited.d88: warning: payload sectors found twice: track 1, record 3; "
              "no records "
              "are made for them\n"
              "zolvane-patch: edited.d88: 1 record, 5 bytes, for 1 differing payload byte in track "
              "2, record 1\n");
    const Bytes data{
        static_cast<std::uint8_t>(d88.at(test::payload_offset_in("zolvane.d88", 0x1000)))};
    // The old contents must come first and unchanged, followed by exactly one record. For payload
    // byte 0x1000 that record is built with 0x1007, 7 more than the payload offset.
    EXPECT_EQ(tool.get("patch.bin"), patch + test::patch_record(0x1007, data));
}

// A sector counts only where a disk controller looks it up, under the
// track table's entry of its own track, side 0 (entry 2C): found through
// another entry, it is named with its place and gets no records.
TEST(PatchLayouts, SectorsUnderAnotherEntryGetNoRecords) {
    struct Case {
        const char* what;
        void (*lay)(Bytes&);
        std::string err;  // every line, "zolvane-patch: edited.d88: " left out
    };
    const Case cases[] = {
        {"the entries of tracks 1 and 2 in each other's place",
         [](Bytes& image) { swap_blocks(image, 32 + 4 * 2, 32 + 4 * 4, 4); },
         "warning: not laid out as zolvane-images writes it: 32 only under another track's entry "
         "of the track table; the payload is taken where a reader finds it\n"
         "warning: track 2, records 1-16 (from byte 9392): under the track table's entry 2 (track "
         "1), where no reader looks for them; no patch record can carry them\n"
         "warning: track 1, records 1-16 (from byte 5040): under the track table's entry 4 (track "
         "2), where no reader looks for them; no patch record can carry them\n"
         "warning: payload sectors only under another track's entry of the track table: track 1, "
         "records 1-16; track 2, records 1-16; no records are made for them\n"
         "2 records, 10 bytes, for 2 differing payload bytes in track 3, record 1; track 4, record "
         "1\n"},
        {"a one-sided table: the tracks in entries 0-39",
         [](Bytes& image) {
             // Clears the whole table, 164 entries of 4 bytes, so that no track is still found
             // under its old entry.
             std::fill_n(image.begin() + 32, 656, 0);
             // Entry t now means track t / 2, side t % 2. Only track 0 stays under its own entry,
             // so 39 * 16 = 624 sectors are misplaced. Ten places are named and the other 29
             // counted. All five payload tracks are among the 39, so the changed bytes give no
             // records at all.
             for (std::uint32_t t = 0; t < 40; ++t) put32(image, 32 + 4 * t, 688 + 4352 * t);
         },
         "warning: not laid out as zolvane-images writes it: 624 only under another track's entry "
         "of the track table; the payload is taken where a reader finds it\n"
         "warning: track 1, records 1-16 (from byte 5040): under the track table's entry 1 (track "
         "0, side 1), where no reader looks for them; no patch record can carry them\n"
         "warning: track 2, records 1-16 (from byte 9392): under the track table's entry 2 (track "
         "1), where no reader looks for them; no patch record can carry them\n"
         "warning: track 3, records 1-16 (from byte 13744): under the track table's entry 3 (track "
         "1, side 1), where no reader looks for them; no patch record can carry them\n"
         "warning: track 4, records 1-16 (from byte 18096): under the track table's entry 4 (track "
         "2), where no reader looks for them; no patch record can carry them\n"
         "warning: track 5, records 1-16 (from byte 22448): under the track table's entry 5 (track "
         "2, side 1), where no reader looks for them; no patch record can carry them\n"
         "warning: track 6, records 1-16 (from byte 26800): under the track table's entry 6 (track "
         "3), where no reader looks for them; no patch record can carry them\n"
         "warning: track 7, records 1-16 (from byte 31152): under the track table's entry 7 (track "
         "3, side 1), where no reader looks for them; no patch record can carry them\n"
         "warning: track 8, records 1-16 (from byte 35504): under the track table's entry 8 (track "
         "4), where no reader looks for them; no patch record can carry them\n"
         "warning: track 9, records 1-16 (from byte 39856): under the track table's entry 9 (track "
         "4, side 1), where no reader looks for them; no patch record can carry them\n"
         "warning: track 10, records 1-16 (from byte 44208): under the track table's entry 10 "
         "(track 5), where no reader looks for them; no patch record can carry them\n"
         "warning: and 29 more places outside the payload differ\n"
         "warning: payload sectors only under another track's entry of the track table: track 1, "
         "records 1-16; track 2, records 1-16; track 3, records 1-16; track 4, records 1-16; track "
         "5, records 1-16; no records are made for them\n"
         "no differences in the payload\n"},
        {"track 4, record 1 in track 3's track",
         [](Bytes& image) {
             // Offset 4 of a sector header is the number of sectors in the track. With 17 here, a
             // reader of track 3 goes on past its 16 records into the first record of track 4.
             for (std::size_t k = 48; k < 64; ++k) image.at(record_at(k) + 4) = 17;
             image.at(record_at(64) + 4) = 17;
             // The 15 records left in track 4 give their own number, to agree with the entry set
             // below.
             for (std::size_t k = 65; k < 80; ++k) image.at(record_at(k) + 4) = 15;
             // Entry 8 is track 4, side 0, and now starts at its second record. Record 1 has not
             // moved from byte 18,096, but it can be reached only through entry 6, that of track
             // 3.
             put32(image, 32 + 4 * 8, record_at(65));
         },
         "warning: not laid out as zolvane-images writes it: 1 only under another track's entry of "
         "the track table; the payload is taken where a reader finds it\n"
         "warning: track 3, records 1-16, sector headers: 16 bytes differ; no patch record can "
         "carry them\n"
         "warning: track 4, records 2-16, sector headers: 15 bytes differ; no patch record can "
         "carry them\n"
         "warning: track 4, record 1 (from byte 18096): under the track table's entry 6 (track 3), "
         "where no reader looks for it; no patch record can carry it\n"
         "warning: payload sectors only under another track's entry of the track table: track 4, "
         "record 1; no records are made for them\n"
         "3 records, 15 bytes, for 3 differing payload bytes in track 1, record 2; track 2, record "
         "1; track 3, record 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::ToolRun tool;
        test::make_good_run(tool);
        Bytes d88 = tool.get("zolvane.d88");
        // Track 1, record 2; track 2, record 1; track 3, record 1; track 4, record 1.
        for (const std::size_t p : {0x100u, 0x1000u, 0x2000u, 0x3000u}) {
            d88.at(test::payload_offset_in("zolvane.d88", p)) ^= 0x01;
        }
        // Called after the payload edits, whose offsets hold only while the image is laid out as
        // the tool wrote it.
        c.lay(d88);
        tool.put("edited.d88", d88);
        const auto made = test::run_patch(tool.work, {"make", "edited.d88"}, ">>patch.bin");
        EXPECT_EQ(made.status, 1);
        std::string err = made.err;
        const std::string name = "zolvane-patch: edited.d88: ";
        // Takes the program and file name off every line so that the expected text can leave them
        // out. Erasing moves the rest of the text up to position at, so the search goes on from
        // there without a step forward.
        for (std::size_t at = 0; (at = err.find(name, at)) != std::string::npos;) {
            err.erase(at, name.size());
        }
        EXPECT_EQ(err, c.err);
    }
}

// What make says of a D88 image changed where no record reaches: its
// disk-size field in a file laid out as written; the last payload sector's
// header out of a reader's reach; a sector of another disk by its size code.
TEST(PatchLayouts, WhatMakeSaysOutsideTheRecords) {
    // Each case sets one byte outside the payload data, so no payload byte differs. The exit
    // status must still be 1, as the image holds something the records cannot express.
    struct Case {
        const char* what;
        std::size_t at;  // the byte changed
        std::uint8_t value;
        std::string err;  // every line, "zolvane-patch: edited.d88: " left out
    };
    // The disk size 174,768 is 0x0002AAB0, so 0xB1 changes its lowest byte and no sector is
    // affected. The other two change a sector's ID. k = 95 is track 5, record 16, the end of the
    // payload, so it is also listed among the missing payload sectors; track 7 lies beyond the
    // payload and is not.
    const Case cases[] = {
        {"the disk size", 28, 0xB1,
         "warning: header, disk size: 1 byte differs (from byte 28); no patch record can carry "
         "it\n"
         "no differences in the payload\n"},
        {"track 5, record 16's R", record_at(95) + 2, 17,
         "warning: not laid out as zolvane-images writes it: 1 of the disk's sectors missing; the "
         "payload is taken where a reader finds it\n"
         "warning: track 5, record 17 (not on the disk zolvane-images writes): 272 bytes; no "
         "patch record can carry them\n"
         "warning: payload sectors missing: track 5, record 16; no records are made for them\n"
         "no differences in the payload\n"},
        {"track 7, record 3's N", record_at(7 * 16 + 2) + 3, 0,
         "warning: not laid out as zolvane-images writes it: 1 of the disk's sectors missing; the "
         "payload is taken where a reader finds it\n"
         "warning: track 7, record 3: missing; no patch record can carry it\n"
         "warning: track 7, record 3, N 0 (not on the disk zolvane-images writes): 272 bytes; no "
         "patch record can carry them\n"
         "no differences in the payload\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::ToolRun tool;
        test::make_good_run(tool);
        Bytes d88 = tool.get("zolvane.d88");
        d88.at(c.at) = c.value;
        tool.put("edited.d88", d88);
        const Bytes patch = tool.get("patch.bin");
        const auto made = test::run_patch(tool.work, {"make", "edited.d88"}, ">>patch.bin");
        EXPECT_EQ(made.status, 1);
        std::string err = made.err;
        for (std::size_t at = 0;
             (at = err.find("zolvane-patch: edited.d88: ", at)) != std::string::npos;) {
            err.erase(at, std::string("zolvane-patch: edited.d88: ").size());
        }
        EXPECT_EQ(err, c.err);
        // Although make warned and returned 1, it must not have appended anything to the patch.
        EXPECT_EQ(tool.get("patch.bin"), patch);
    }
}

// The limit is half of the 20,480 payload bytes: 10,240 differing bytes pass in silence and 10,241
// draw the warning. It is advice only, as the status stays 0 and the patch is written either way.
TEST(PatchLayouts, APayloadUnlikeTheInputsIsWarnedOf) {
    struct Case {
        std::size_t differing;
        bool warned;
    };
    for (const Case c : {Case{10'240, false}, Case{10'241, true}}) {
        SCOPED_TRACE(c.differing);
        test::ToolRun tool;
        test::make_good_run(tool);
        Bytes tape = tool.get("zolvane2.p6");
        // The tape's payload starts after 16 bytes, so the edits begin at its first byte. Flipping
        // every bit makes certain that each byte touched differs, which the exact count depends
        // on.
        for (std::size_t p = 0; p < c.differing; ++p) tape.at(16 + p) ^= 0xFF;
        tool.put("other.p6", tape);
        const auto made = test::run_patch(tool.work, {"make", "-o", "new.bin", "other.p6"});
        EXPECT_EQ(made.status, 0);
        // Written for 10,241 bytes, so it is compared only in the case that expects a warning; the
        // other case checks that the phrase is absent.
        const std::string warning =
            "zolvane-patch: other.p6: warning: 10241 of the 20480 payload bytes differ: other.p6 "
            "may not come "
            "from these inputs (another directory, another version of the program); the records "
            "are made all the same\n";
        EXPECT_EQ(made.err.find("may not come from these inputs") != std::string::npos, c.warned)
            << made.err;
        if (c.warned) {
            // The warning has to be the first thing on standard error, ahead of the summary.
            EXPECT_TRUE(made.err.starts_with(warning)) << made.err;
        }
        EXPECT_TRUE(tool.has("new.bin"));
    }
}

// Sectors and screen cells next to each other are joined into ranges, but a range ends with its
// track or screen row. At most eight ranges of sectors and four of cells are written out, and the
// rest appear as a number.
TEST(PatchLayouts, TheSummaryNamesSectorsAndCellsByCharacterAndAttribute) {
    // Cell c's attribute at payload 0x4800 + c, its character at 0x4C00 + c.
    std::vector<std::size_t> eight;
    // Steps of 512 bytes change every second sector, records 1, 3, ... 15 of track 1, so that no
    // two join into one range.
    for (std::size_t k = 0; k < 8; ++k) eight.push_back(512 * k);
    std::vector<std::size_t> nine = eight;
    // Payload byte 4,096 is track 2, record 1, the ninth range, which the summary counts as "1
    // more" and does not name.
    nine.push_back(std::size_t{512} * 8);
    struct Case {
        const char* what;
        std::vector<std::size_t> changed;
        std::string words;  // after "payload byte(s) in "
    };
    // Payload byte 0x4800 is sector 72, which is 4 * 16 + 8, so track 5, record 9; 0x4C00 is
    // sector 76, record 13. Rows have 40 cells: cell 45 is row 1, column 5, and cells 38 to 41
    // split into two ranges at the end of row 0.
    const Case cases[] = {
        {"the screen's first byte",
         {0x4800},
         "track 5, record 9; attributes of 1 screen cell: cell 0 (row 0, column 0)"},
        {"characters across a row's end",
         {0x4C00 + 38, 0x4C00 + 39, 0x4C00 + 40, 0x4C00 + 41},
         "track 5, record 13; characters of 4 screen cells: cells 38-39 (row 0, columns 38-39), "
         "cells 40-41 (row 1, columns 0-1)"},
        {"a cell's character and attribute",
         {0x4800 + 45, 0x4C00 + 45},
         "track 5, record 9; track 5, record 13; characters of 1 screen cell: cell 45 (row 1, "
         "column 5); attributes of 1 screen cell: cell 45 (row 1, column 5)"},
        {"sectors across a track's end",
         {std::size_t{15} * 256, std::size_t{16} * 256},
         "track 1, record 16; track 2, record 1"},
        {"a record of a track and the next record of the next track",
         {std::size_t{2} * 256, std::size_t{19} * 256},
         "track 1, record 3; track 2, record 4"},
        {"eight ranges", eight,
         "track 1, record 1; track 1, record 3; track 1, record 5; track 1, record 7; track 1, "
         "record 9; track 1, record 11; track 1, record 13; track 1, record 15"},
        {"nine ranges", nine,
         "track 1, record 1; track 1, record 3; track 1, record 5; track 1, record 7; track 1, "
         "record 9; track 1, record 11; track 1, record 13; track 1, record 15 and 1 more"},
        {"the first character",
         {0x4C00},
         "track 5, record 13; characters of 1 screen cell: cell 0 (row 0, column 0)"},
        {"four ranges of cells",
         {0x4800 + 1, 0x4800 + 3, 0x4800 + 5, 0x4800 + 7},
         "track 5, record 9; attributes of 4 screen cells: cell 1 (row 0, column 1), cell 3 (row "
         "0, column 3), cell 5 (row 0, column 5), cell 7 (row 0, column 7)"},
        {"five ranges of cells",
         {0x4800 + 1, 0x4800 + 3, 0x4800 + 5, 0x4800 + 7, 0x4800 + 9},
         "track 5, record 9; attributes of 5 screen cells: cell 1 (row 0, column 1), cell 3 (row "
         "0, column 3), cell 5 (row 0, column 5), cell 7 (row 0, column 7) and 1 more"},
    };
    // One run serves all cases: each takes a new copy of the raw image and writes its patch to
    // new.bin, so patch.bin and the tool's images stay as they were.
    test::ToolRun tool;
    test::make_good_run(tool);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes raw = tool.get("zolvane.dsk");
        for (const std::size_t p : c.changed) raw.at(4096 + p) ^= 0x01;
        tool.put("edited.dsk", raw);
        const auto made = test::run_patch(tool.work, {"make", "-o", "new.bin", "edited.dsk"});
        EXPECT_EQ(made.status, 0);
        // Relies on the summary being the only text on standard error: the first " in " must be
        // the one before the list of sectors, and everything after it is compared. A raw image
        // laid out as the tool's gives no warning to come before it.
        const std::size_t in = made.err.find(" in ");
        ASSERT_NE(in, std::string::npos) << made.err;
        EXPECT_EQ(made.err.substr(in + 4), c.words + "\n");
    }
}

}  // namespace

}  // namespace zolvane
