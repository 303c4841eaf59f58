/*
 * Lays a header built at compile time in front of the payload. The two copies meet at offset 16
 * and together fill all 20,496 bytes, so nothing the buffer held before remains.
 */
#include "media/tape_image.hpp"

#include <algorithm>

#include "media/image_places.hpp"

namespace zolvane {

namespace {

constexpr std::array<std::uint8_t, kTapeHeaderSize> kTapeHeader = [] {
    std::array<std::uint8_t, kTapeHeaderSize> header{};
    // The empty sector address is never read, since the tape's fields use only the fill and text
    // rules.
    put_fields(kTapeHeaderFields, header, {});
    return header;
}();
static_assert(kTapeHeader[0] == 0xD3 && kTapeHeader[9] == 0xD3);
static_assert(kTapeHeader[10] == 0x4D && kTapeHeader[11] == 0x41 && kTapeHeader[12] == 0x49 &&
              kTapeHeader[13] == 0x4E);
static_assert(kTapeHeader[14] == 0 && kTapeHeader[15] == 0);

}  // namespace

void compose_tape_image(PayloadView payload, std::span<std::uint8_t, kTapeImageSize> tape) {
    static_assert(payload_file_offset(ImageKind::tape, 0) == kTapeHeaderSize &&
                  payload_file_offset(ImageKind::tape, kPayloadSize - 1) == kTapeImageSize - 1);
    std::ranges::copy(kTapeHeader, tape.begin());
    std::ranges::copy(payload, tape.subspan<payload_file_offset(ImageKind::tape, 0)>().begin());
}

}  // namespace zolvane
