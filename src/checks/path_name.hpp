// The path that a name given to the verifier names: its command line gives
// names in UTF-8, and its reports show them so.
#pragma once

#include <filesystem>
#include <string_view>

namespace zolvane {

// `name` read as UTF-8 on every system: on Windows a path made from a plain
// string would read it in the C library's code page instead (a path gives
// its names back in UTF-8, path::string(), either way). Where Windows
// ignores the programs' UTF-8 code page (before Windows 10 1903), names come
// in its ANSI code page, and are read as a plain string is.
std::filesystem::path path_of(std::string_view name);

}  // namespace zolvane
