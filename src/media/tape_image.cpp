#include "media/tape_image.hpp"

#include <algorithm>

namespace zolvane {

namespace {

constexpr std::array<std::uint8_t, kTapeHeaderSize> make_tape_header() {
    std::array<std::uint8_t, kTapeHeaderSize> header{};
    for (std::size_t i = 0; i < kTapeMarkSize; ++i) header[i] = kTapeMarkByte;
    constexpr char kName[] = "MAIN";
    for (std::size_t i = 0; i + 1 < sizeof kName; ++i) {
        header[kTapeMarkSize + i] = static_cast<std::uint8_t>(kName[i]);
    }
    return header;  // the last two name bytes stay zero
}

constexpr std::array<std::uint8_t, kTapeHeaderSize> kTapeHeader = make_tape_header();
static_assert(kTapeHeader[0] == 0xD3 && kTapeHeader[9] == 0xD3);
static_assert(kTapeHeader[10] == 0x4D && kTapeHeader[11] == 0x41 && kTapeHeader[12] == 0x49 &&
              kTapeHeader[13] == 0x4E);
static_assert(kTapeHeader[14] == 0 && kTapeHeader[15] == 0);

}  // namespace

void compose_tape_image(PayloadView payload, std::span<std::uint8_t, kTapeImageSize> tape) {
    const auto after_header = std::ranges::copy(kTapeHeader, tape.begin()).out;
    std::ranges::copy(payload, after_header);
}

}  // namespace zolvane
