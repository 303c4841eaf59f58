/*
 * Makes the path from a char8_t string, which std::filesystem reads as UTF-8, unless Windows runs
 * another code page.
 */
#include "checks/path_name.hpp"

#include <string>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace zolvane {

std::filesystem::path path_of(std::string_view name) {
#if defined(_WIN32)
    if (GetACP() != CP_UTF8) return {name};
#endif
    const std::u8string utf8(name.begin(), name.end());
    return {utf8};
}

}  // namespace zolvane
