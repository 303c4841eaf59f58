// The findings in words, one to a line, each line starting with the file
// it is about: "zolvane.d88: structure: byte 26 (header, write protect):
// 0x01, want 0x00, or 0x10 (write-protected)".
#pragma once

#include <string>

#include "checks/report.hpp"

namespace zolvane {

std::string words_report(const Report& report);

}  // namespace zolvane
