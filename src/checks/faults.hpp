// The common shapes of a fault: a file of the wrong size, a byte or a number
// that is not the one the format wants.
#pragma once

#include <cstdint>
#include <string>

#include "checks/report.hpp"

namespace zolvane {

// "the file is 20495 bytes long, want 20496", placed where it ends.
Fault size_fault(std::uint64_t size, std::uint64_t want);

// "0x01, want 0x00"
Fault byte_fault(const FindingPlace& place, std::uint8_t found, std::uint8_t want);

// "4096, want 16", and `more` after it.
Fault number_fault(const FindingPlace& place, std::uint64_t found, std::uint64_t want,
                   const std::string& more = {});

}  // namespace zolvane
