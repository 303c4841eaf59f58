#include "patch/screen_records.hpp"

#include <algorithm>

namespace zolvane {

void make_screen_records(const FinishedScreen& base, const FinishedScreen& wanted,
                         PayloadRecords& made) {
    // Two payloads equal but for their screens, which end them: the
    // payload's records are the screen's.
    const auto at = static_cast<std::ptrdiff_t>(kTextScreenPayloadOffset);
    Payload from{};
    Payload to{};
    std::ranges::copy(base, from.begin() + at);
    std::ranges::copy(wanted, to.begin() + at);
    make_payload_records(from, to, made);
}

}  // namespace zolvane
