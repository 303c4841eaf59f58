// Every check of the images in one directory: what the verifier reports.
#pragma once

#include <filesystem>
#include <string>

#include "checks/report.hpp"

namespace zolvane {

// Checks the images in `dir`, which is shown as `shown`:
// - each image present against its format;
// - the images present against each other;
// - when "zolvane.bin", "patch.bin" and "loader.bin" are there too, each
//   image present against the one they make;
// - the tape image for what its readers warn of.
// Reads every file "rb" and never more of it than an image's size (the
// patch file through the tool's own reader); writes nothing.
Report check_directory(const std::filesystem::path& dir, const std::string& shown);

}  // namespace zolvane
