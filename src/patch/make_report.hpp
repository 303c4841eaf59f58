// zolvane-patch make's warnings and summary, on standard error, and its
// exit status: the layout of an image other than the tool's, the places
// outside the payload, the payload sectors not read, a payload that may not
// come from these inputs, and what the records change.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "layout/disk_geometry.hpp"
#include "media/image_formats.hpp"
#include "media/sectors_read.hpp"
#include "records/found_records.hpp"
#include "records/outside_payload.hpp"
#include "records/payload_records.hpp"

namespace zolvane {

// "track 0, records 2-3 (the boot track): 3 bytes differ; the boot track
// comes from loader.bin, not from a patch record"
std::string outside_words(const OutsideDifference& place);

// How the layout of `image`, of `size` bytes, that `read` found differs
// from the tool's: "183472 bytes and 672 sectors, where it writes 174768
// and 640".
std::string layout_words(ImageKind kind, std::size_t size, const SectorsFound& read);

// Why a payload sector gets no records: no reader finds it, it is found
// only under another track's entry of the D88 track table, or found twice.
enum class Unread { missing, astray, twice };

// The payload sectors of `read` unread for `why`, as ranges ("track 1,
// records 2-3; track 4, record 1"), empty for none.
std::string unread_payload_words(const SectorsFound& read, Unread why);

// "track 2, records 1-16; track 5, record 3", the sectors holding differing
// payload bytes; and the screen cells among them, their characters and
// their attributes apart.
std::string changed_words(const Payload& base, const Payload& wanted);

// More differing payload bytes than this, and IMAGE may not come from the
// inputs at all: more than half of the payload.
inline constexpr std::size_t kMostDifferingBytes = kPayloadSize / 2;

// Prints the warnings and the summary for image `name` of `kind`, `size`
// bytes, whose records `found` found; gives make's exit status: 0 when the
// records make the image whole, else 1.
int report_made(const char* name, ImageKind kind, std::size_t size, const ImageRecords& found);

// Prints the summary for the view `name` of the screen, whose records
// `found` found between the screen the inputs make and the one it shows;
// gives make's exit status, 0: the records make that screen whole.
int report_screen_made(const char* name, const FoundRecords& found);

}  // namespace zolvane
