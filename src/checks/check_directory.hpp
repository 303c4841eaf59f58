// Every check of the images in one directory: what the verifier reports.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "checks/disk_map.hpp"
#include "checks/report.hpp"

namespace zolvane {

// Checks the images in `dir`, which is shown as `shown`:
// - each image present against its format;
// - the images present against each other;
// - when "zolvane.bin", "patch.bin" and "loader.bin" are there too, each
//   image present against the one they make;
// - the tape image for what its readers warn of.
// Where the tool would refuse the directory (an image that is the same file
// as an input or an earlier image), the images are not up to date.
// Opens every file without waiting and judges it as the open file is (see
// open_checked()); reads of an image no more than its size and one byte
// past it, but for the tape's warnings, which read the whole file a block
// at a time; reads the patch file to its end, through the tool's own
// reader, and once more where an image's payload differs, for the bytes
// its records write. Writes nothing.
// Where `map` is given, it gets the map of the image read whose format
// ranks first for it (the D88 image, or else the raw one; map_rank in
// image_formats.hpp), compared with what the inputs make where the
// up-to-date check compared them; none where no such image is read.
Report check_directory(const std::filesystem::path& dir, const std::string& shown,
                       std::optional<DiskMap>* map = nullptr);

}  // namespace zolvane
