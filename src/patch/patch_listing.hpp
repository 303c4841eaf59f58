// What a patch file holds, record by record, and what a person writing one
// would want to know of it: records that change nothing, records that only
// the header takes, records that later ones replace, a file that ends
// inside a record's first field.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "convert/patch_file.hpp"

namespace zolvane {

struct ListedRecord {
    std::uint64_t offset;  // where it starts in the file
    unsigned length;
    unsigned address;                      // an image offset
    std::uint64_t replaced;                // of its bytes, how many later records replace
    std::vector<std::size_t> replaced_by;  // their numbers (from 1), in file order
};

enum class FileEnd {
    clean,              // after a whole record, or with nothing at all
    in_length,          // inside a record's length: one byte of it
    after_zero_length,  // right after a record's length of 0
    bad_record,         // see `bad`
    read_error,
};

struct PatchListing {
    std::vector<ListedRecord> records;  // in file order, the bad one left out
    FileEnd end = FileEnd::clean;
    std::uint64_t end_offset = 0;              // where the file ended, or the bad record starts
    PatchOutcome bad = PatchOutcome::applied;  // does_not_fit or cut_short
    std::uint64_t record_bytes = 0;            // the file's bytes in whole records
    std::size_t payload_bytes = 0;             // payload bytes changed in the end
    std::size_t screen_cells = 0;  // screen cells whose attribute or character is changed
};

// Reads `in`, a patch file open at its start, to its end or its first bad
// record, as the tool reads it.
void list_patch_records(std::FILE* in, PatchListing& listing);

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
