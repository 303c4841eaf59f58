// The path that a name in UTF-8 names: the verifier's command line gives
// names so, and its reports show them so.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zolvane {

// Made from UTF-8 on every system: on Windows a path made from a plain
// string would read it in the C library's code page, not as UTF-8 (the path
// gives its names back in UTF-8, path::string(), either way).
inline std::filesystem::path path_of(std::string_view utf8) {
    const std::u8string name(utf8.begin(), utf8.end());
    return std::filesystem::path(name);
}

}  // namespace zolvane
