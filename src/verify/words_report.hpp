// The findings in words, one to a line, each line starting with the file
// it is about: "zolvane.d88: structure: byte 26 (header, write protect):
// 0x01, want 0x00, or 0x10 (write-protected)". What kept the checks from
// their work is no finding: its lines are error_lines(), for standard
// error.
#pragma once

#include <span>
#include <string>

#include "checks/report.hpp"
#include "words/diagnostic.hpp"

namespace zolvane {

// The findings' lines, for standard output; none where nothing could be
// checked.
std::string words_report(const Report& report);

// The lines of `errors`, for standard error: "zolvane-verify: FILE: TEXT",
// each ended by "\n".
std::string error_lines(std::span<const Diagnostic> errors);

}  // namespace zolvane
