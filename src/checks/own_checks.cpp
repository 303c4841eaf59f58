/*
 * Looks up a format's own checks by kind in a constant table, where a check that a row doesn't
 * name stays null.
 */
#include "checks/own_checks.hpp"

#include <algorithm>
#include <array>

#include "checks/d88_checks.hpp"
#include "checks/tape_checks.hpp"

namespace zolvane {

namespace {

// Only the formats with checks of their own, each once.
constexpr std::array<OwnChecks, 2> kOwnChecks = {{
    {.kind = ImageKind::tape, .warnings = tape_warnings},
    {.kind = ImageKind::d88, .field = check_d88_field, .structure = check_d88_sector_headers},
}};
// A repeated kind stops the build: the search takes the first match, so a later row would never be
// reached.
static_assert([] {
    for (std::size_t i = 0; i < kOwnChecks.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (kOwnChecks[j].kind == kOwnChecks[i].kind) return false;
        }
    }
    return true;
}());

}  // namespace

const OwnChecks* own_checks(ImageKind kind) {
    const auto* found = std::ranges::find(kOwnChecks, kind, &OwnChecks::kind);
    // The raw image has no row, so it gets null.
    return found == kOwnChecks.end() ? nullptr : found;
}

}  // namespace zolvane
