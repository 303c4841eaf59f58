// The run's working storage: the program image read from "zolvane.bin" and
// the boot track assembled from "loader.bin", with fixed views of their parts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "layout/disk_geometry.hpp"

namespace zolvane {

// The program image: a 7-byte header that no output carries, then the payload.
inline constexpr std::size_t kImageHeaderSize = 7;
inline constexpr std::size_t kPayloadSize = std::size_t{20} * 1024;
inline constexpr std::size_t kProgramImageSize = kImageHeaderSize + kPayloadSize;
static_assert(kProgramImageSize == 20'487);

// The text screen: 1,024 cells of 40 to a row, stored as two areas of one
// byte per cell at the end of the payload.
inline constexpr std::size_t kScreenColumns = 40;
inline constexpr std::size_t kScreenCells = 1024;
inline constexpr std::size_t kTextScreenSize = 2 * kScreenCells;
inline constexpr std::size_t kTextScreenPayloadOffset = 0x4800;
inline constexpr std::size_t kTextScreenImageOffset = kImageHeaderSize + kTextScreenPayloadOffset;
static_assert(kTextScreenPayloadOffset + kTextScreenSize == kPayloadSize,
              "the screen ends the payload");

// The finished screen, as every image carries it after rearrangement: the
// attribute of cell i at payload 0x4800 + i, its character at 0x4C00 + i.
constexpr std::size_t finished_screen_offset(std::size_t cell, bool attribute) {
    return kTextScreenPayloadOffset + (attribute ? 0 : kScreenCells) + cell;
}

// A byte of the finished screen: its cell, and whether it is the cell's
// attribute or its character.
struct ScreenByte {
    std::size_t cell;
    bool attribute;
};

// The byte of the finished screen that payload byte `p` is, if it is one.
constexpr std::optional<ScreenByte> finished_screen_byte(std::size_t p) {
    if (p < kTextScreenPayloadOffset || p >= kTextScreenPayloadOffset + kTextScreenSize) {
        return std::nullopt;
    }
    const std::size_t in_screen = p - kTextScreenPayloadOffset;
    return ScreenByte{in_screen % kScreenCells, in_screen < kScreenCells};
}
static_assert(finished_screen_offset(5, true) == 0x4805 &&
              finished_screen_offset(5, false) == 0x4C05);
static_assert(finished_screen_byte(0x4C05)->cell == 5 && !finished_screen_byte(0x4C05)->attribute);

// The first track of the disk: the boot loader's sector and 0xFF after it.
inline constexpr std::size_t kBootTrackSize = kTrackDataSize;
inline constexpr std::size_t kLoaderMaxSize = kSectorSize;
inline constexpr std::uint8_t kBootTrackFill = 0xFF;
static_assert(kBootTrackSize == 4'096);

// The raw disk image: the sectors the game occupies on side 0, the boot track
// and then the payload.
inline constexpr std::size_t kRawDiskSize = kBootTrackSize + kPayloadSize;
static_assert(kRawDiskSize == 24'576);
static_assert(kRawDiskSize % kSectorSize == 0 && kRawDiskSize / kSectorSize == 96,
              "a whole number of sectors: six tracks");

using ProgramImage = std::array<std::uint8_t, kProgramImageSize>;
using BootTrack = std::array<std::uint8_t, kBootTrackSize>;
using TextScreen = std::span<std::uint8_t, kTextScreenSize>;
using PayloadView = std::span<const std::uint8_t, kPayloadSize>;
using BootTrackView = std::span<const std::uint8_t, kBootTrackSize>;
using RawDisk = std::array<std::uint8_t, kRawDiskSize>;
using RawDiskView = std::span<const std::uint8_t, kRawDiskSize>;

inline PayloadView payload_of(const ProgramImage& image) {
    return std::span(image).subspan<kImageHeaderSize, kPayloadSize>();
}

inline TextScreen text_screen_of(ProgramImage& image) {
    return std::span(image).subspan<kTextScreenImageOffset, kTextScreenSize>();
}

}  // namespace zolvane
