// The tape image made whole in memory from its description in
// media/tape_format.hpp.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "layout/working_storage.hpp"
#include "media/tape_format.hpp"

namespace zolvane {

using TapeImage = std::array<std::uint8_t, kTapeImageSize>;

// Makes the whole tape image in `tape`: the 16-byte header, then the payload
// unchanged.
void compose_tape_image(PayloadView payload, std::span<std::uint8_t, kTapeImageSize> tape);

}  // namespace zolvane
