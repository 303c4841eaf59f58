// The raw disk image against its layout.
#pragma once

#include <cstdint>
#include <span>

#include "checks/report.hpp"

namespace zolvane {

// 24,576 bytes (96 sectors); bytes 256-4,095, the boot track after the
// loader's sector, 0xFF. `bytes` are the file's first bytes, `size` its size.
Check check_raw_structure(std::span<const std::uint8_t> bytes, std::uint64_t size);

}  // namespace zolvane
