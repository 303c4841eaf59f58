// What a patch file holds, record by record, and what a person writing one
// would want to know of it: records that change nothing, records that only
// the header takes, records that later ones replace, a file that ends
// inside a record's first field. Nothing here holds the records: a file of
// any length is read record by record, once to learn what the last record
// writing each byte of the image is, and again for each record as it is
// listed.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <span>

#include "convert/patch_file.hpp"
#include "layout/working_storage.hpp"

namespace zolvane {

// What one reading of a whole patch file learns.
struct PatchListing {
    std::uint64_t records = 0;  // whole records, the bad one left out
    PatchEnd end = PatchEnd::clean;
    std::uint64_t end_offset = 0;    // where the file ended, or the bad record starts
    std::uint64_t record_bytes = 0;  // the file's bytes in whole records
    std::size_t payload_bytes = 0;   // payload bytes changed in the end
    std::size_t screen_cells = 0;    // screen cells whose attribute or character is changed
    // For every byte of the image, the number (from 1) of the last record
    // that writes it, 0 for none.
    std::array<std::uint64_t, kProgramImageSize> last_record{};
};

// Reads `in`, a patch file open at its start, to its end or its first bad
// record, with the tool's own reader (next_patch_record()).
void list_patch_records(std::FILE* in, PatchListing& listing);

// Of one record's bytes, those that later records replace, and those
// records: the last of the file to write each byte.
struct Replacements {
    std::uint64_t bytes = 0;
    std::size_t records = 0;
    std::array<std::uint64_t, kProgramImageSize>
        by{};  // their numbers, in file order: `records` of them
};

// Fills `replaced` for `record`, number `number` (from 1) of the file that
// `listing` learnt.
void find_replacements(const PatchListing& listing, const PatchRecord& record, std::uint64_t number,
                       Replacements& replaced);

// The parts of the image that a record covers, in image order.
enum class ImagePart { header, payload, screen_attributes, screen_characters };

struct CoveredPart {
    ImagePart part;
    unsigned first;  // image offsets
    unsigned last;
};

// Fills `parts` with what image offsets `address` to `address` + `length` -
// 1 (a record that fits the image, length > 0) cover; gives how many parts.
std::size_t covered_parts(unsigned address, unsigned length, CoveredPart (&parts)[4]);

}  // namespace zolvane
