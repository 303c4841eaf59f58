#include "media/tape_image.hpp"

#include <gtest/gtest.h>

#include "support/files.hpp"

namespace zolvane {
namespace {

using test::Bytes;

TEST(TapeImage, HeaderMarkNameAndPayloadInOrder) {
    ProgramImage image{};
    const Bytes pattern = test::counting_bytes(image.size(), 0x80);
    std::copy(pattern.begin(), pattern.end(), image.begin());

    TapeImage composed;
    compose_tape_image(payload_of(image), composed);
    const Bytes tape(composed.begin(), composed.end());

    ASSERT_EQ(tape.size(), 20'496u);  // 10 mark + 6 name + 20,480 payload
    EXPECT_EQ(test::slice(tape, 0, 16),
              (Bytes{0xD3, 0xD3, 0xD3, 0xD3, 0xD3, 0xD3, 0xD3, 0xD3, 0xD3, 0xD3,  // mark
                     'M', 'A', 'I', 'N', 0x00, 0x00}));                           // name
    // Image offset 7 (the first payload byte) lands at file offset 16; the
    // 7-byte image header appears nowhere.
    EXPECT_EQ(test::slice(tape, 16, 20'480), test::slice(pattern, 7, 20'480));
}

}  // namespace
}  // namespace zolvane
