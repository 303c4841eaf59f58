// The finished text screen that an image holds; how it is shown is
// screen/screen_view.hpp.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "layout/working_storage.hpp"
#include "media/image_formats.hpp"
#include "screen/screen_view.hpp"

namespace zolvane {

// The screen held in an image of `kind`, from its first bytes; none when
// they do not reach it. The D88 image's screen is the data of records
// 88-95, where the layout puts them.
std::optional<FinishedScreen> screen_of(ImageKind kind, std::span<const std::uint8_t> bytes);

FinishedScreen screen_of(const ProgramImage& image);

}  // namespace zolvane
