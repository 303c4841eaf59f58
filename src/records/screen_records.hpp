// Patch records that turn one finished screen into another: the smallest
// records for the bytes that differ, where the screen's final layout puts
// them (the attribute of cell i at image offset 0x4807 + i, its character
// at 0x4C07 + i).
#pragma once

#include "records/payload_records.hpp"
#include "screen/screen_view.hpp"

namespace zolvane {

// Into `payload`: `screen` where it ends the payload, zero bytes before it.
void screen_payload(const FinishedScreen& screen, Payload& payload);

// Into `made`: the records, in payload order, that lay `wanted` over
// `base`; none when they are the same.
void make_screen_records(const FinishedScreen& base, const FinishedScreen& wanted,
                         PayloadRecords& made);

}  // namespace zolvane
