// Gives the converted text screen its final form: fixed attributes for rows
// 0 and 1, rows 19 and 21 moved up to 18 and 19, row 21 cleared, and the
// attribute area moved in front of the character area.
#pragma once

#include "layout/working_storage.hpp"

namespace zolvane {

inline constexpr std::uint8_t kRow0Attribute = 0x0F;
inline constexpr std::uint8_t kRow1Attribute = 0x8F;

// On entry `screen` holds the characters first and the attributes 1,024
// bytes later, as convert_screen leaves them; on return the attributes come
// first. Touches no byte outside the screen.
void rearrange_screen(TextScreen screen);

}  // namespace zolvane
