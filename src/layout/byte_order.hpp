// Multi-byte numbers in the patch file and the disk images are
// little-endian, whatever the host's order: least significant byte first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zolvane {

constexpr unsigned get_le16(const std::uint8_t* bytes) {
    return bytes[0] | (unsigned{bytes[1]} << 8);
}

constexpr std::uint32_t get_le32(const std::uint8_t* bytes) {
    return get_le16(bytes) | (std::uint32_t{get_le16(bytes + 2)} << 16);
}

constexpr void put_le16(std::span<std::uint8_t> bytes, std::size_t offset, std::uint16_t value) {
    bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

constexpr void put_le32(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[offset + i] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
    }
}

}  // namespace zolvane
