// The findings as one JSON object, for release scripts: the same facts as
// the words, with every place as numbers as well as words.
#pragma once

#include <string>

#include "checks/report.hpp"

namespace zolvane {

// The object, and a line end after it. Its members: "directory", "status"
// (the exit status), "error" (why nothing could be checked, or null),
// "inputs" and "images" (one object per file, in a fixed order),
// "patch_failure" (the tool's message, or null) and "up_to_date".
std::string json_report(const Report& report);

}  // namespace zolvane
