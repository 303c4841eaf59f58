// The tape image: a header mark, the six-byte tape file name "MAIN" and the
// payload, with no length, address, checksum or trailer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "layout/working_storage.hpp"

namespace zolvane {

inline constexpr std::size_t kTapeMarkSize = 10;
inline constexpr std::uint8_t kTapeMarkByte = 0xD3;
inline constexpr std::size_t kTapeNameSize = 6;  // "MAIN" and two zero bytes, not spaces
inline constexpr std::size_t kTapeHeaderSize = kTapeMarkSize + kTapeNameSize;
inline constexpr std::size_t kTapeImageSize = kTapeHeaderSize + kPayloadSize;
static_assert(kTapeImageSize == 20'496);

using TapeImage = std::array<std::uint8_t, kTapeImageSize>;

// Makes the whole tape image in `tape`: the 16-byte header, then the payload
// unchanged.
void compose_tape_image(PayloadView payload, std::span<std::uint8_t, kTapeImageSize> tape);

}  // namespace zolvane
