// File names, handled one way on every system: a name is a narrow string
// in the programs' code page, which is UTF-8 (on Windows their manifest
// asks for it), handed to the system's narrow calls as it is; a path is
// made from a name, and a name from a path, by these two alone.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zolvane {

// `name` read as UTF-8 on every system: on Windows a path made from a plain
// string would read it in the C library's code page instead. Where Windows
// ignores the programs' UTF-8 code page (before Windows 10 1903), names come
// in its ANSI code page, and are read as a plain string is.
std::filesystem::path path_of(std::string_view name);

// The name of `path` as the system's narrow calls take it, and as the
// user's words show it (UTF-8): path_of() undone.
std::string system_name(const std::filesystem::path& path);

}  // namespace zolvane
