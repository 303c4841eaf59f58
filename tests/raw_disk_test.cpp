/*
 * Composes a raw disk from a boot track and a program image of known bytes, then checks where the
 * bytes of each land.
 */
#include "media/raw_disk.hpp"

#include <gtest/gtest.h>

#include "support/files.hpp"

namespace zolvane {
namespace {

using test::Bytes;

TEST(RawDisk, BootTrackThenPayload) {
    BootTrack boot_track;
    boot_track.fill(0xFF);
    // Counting bytes before the 0xFF fill make a shifted boot track compare unequal.
    for (std::size_t i = 0; i < 100; ++i) boot_track[i] = static_cast<std::uint8_t>(i + 1);
    ProgramImage image;
    const Bytes pattern = test::counting_bytes(image.size(), 0x30);
    std::copy(pattern.begin(), pattern.end(), image.begin());

    RawDisk composed;
    compose_raw_disk(boot_track, payload_of(image), composed);
    const Bytes raw(composed.begin(), composed.end());

    // 96 sectors: track 0 is the boot track, tracks 1-5 the payload.
    ASSERT_EQ(raw.size(), 24'576u);
    EXPECT_EQ(test::slice(raw, 0, 4'096), Bytes(boot_track.begin(), boot_track.end()));
    // The image's first 7 bytes stay off the disk: raw byte 4,096 is image byte 7, 0x30 + 7 =
    // 0x37.
    EXPECT_EQ(test::slice(raw, 4'096, 20'480), test::slice(pattern, 7, 20'480));
}

}  // namespace
}  // namespace zolvane
