// zolvane-verify --map: the disk at a glance, one line of marks per track,
// in words and in the JSON.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "checks/disk_map.hpp"
#include "checks/report.hpp"
#include "words/diagnostic.hpp"
#include "words/json_writer.hpp"

namespace zolvane {

// The exit status of a map: the checks' (exit_status()), but 2 where no
// disk image could be read to map.
int map_status(const Report& report, const std::optional<DiskMap>& map);

// What kept the map from its work: the checks' errors (report_errors()),
// and where no disk image could be read to map, that, of the directory.
std::vector<Diagnostic> map_errors(const Report& report, const std::optional<DiskMap>& map);

// The map in words: a line naming the image, one line per track (its number,
// then the marks of records 1-16: B the boot track, P the payload, . the fill,
// X other data than the inputs make, H another header, ? no such sector),
// a blank line and the key; where the sectors were not compared with the
// inputs, a last line that says why. Nothing where no disk image was read.
std::string map_words(const Report& report, const std::optional<DiskMap>& map);

// The member "map" of the JSON: the image's "file", whether it was
// "compared" with the inputs, and its "tracks", one string of 16 marks for
// each of the 40; null where no disk image could be read.
void map_member(JsonText& json, const std::optional<DiskMap>& map);

}  // namespace zolvane
