#include "records/screen_records.hpp"

#include <algorithm>

namespace zolvane {

void screen_payload(const FinishedScreen& screen, Payload& payload) {
    payload.fill(0);
    std::ranges::copy(screen,
                      payload.begin() + static_cast<std::ptrdiff_t>(kTextScreenPayloadOffset));
}

void make_screen_records(const FinishedScreen& base, const FinishedScreen& wanted,
                         PayloadRecords& made) {
    // Two payloads equal but for their screens, which end them: the
    // payload's records are the screen's.
    Payload from{};
    Payload to{};
    screen_payload(base, from);
    screen_payload(wanted, to);
    make_payload_records(from, to, made);
}

}  // namespace zolvane
