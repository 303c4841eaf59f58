/*
 * Turns names into paths and back; on Windows both directions choose by the same code page test,
 * so they must change together.
 */
#include "io/file_name.hpp"

#if defined(_WIN32)

#include <windows.h>

namespace zolvane {

std::filesystem::path path_of(std::string_view name) {
    if (GetACP() != CP_UTF8) return {name};
    // The char8_t element type is what makes the path constructor read these bytes as UTF-8.
    const std::u8string utf8(name.begin(), name.end());
    return {utf8};
}

std::string system_name(const std::filesystem::path& path) {
    if (GetACP() != CP_UTF8) return path.string();
    const std::u8string utf8 = path.u8string();
    return {utf8.begin(), utf8.end()};
}

}  // namespace zolvane

#else

namespace zolvane {

std::filesystem::path path_of(std::string_view name) {
    return {name};
}

std::string system_name(const std::filesystem::path& path) {
    return path.string();
}

}  // namespace zolvane

#endif
