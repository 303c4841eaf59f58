// The findings as one JSON object, for release scripts: the same facts as
// the words, with every place as numbers as well as words.
#pragma once

#include <optional>
#include <string>

#include "checks/disk_map.hpp"
#include "checks/report.hpp"

namespace zolvane {

// The object, and a line end after it. Its members: "directory", "status"
// (the exit status), "error" (why nothing could be checked, or null),
// "inputs" and "images" (one object per file, in a fixed order),
// "patch_failure" (the tool's message, or null) and "up_to_date"; where
// `map` is given, "map" too (map_words.hpp), and the status is the map's.
std::string json_report(const Report& report, const std::optional<DiskMap>* map = nullptr);

}  // namespace zolvane
