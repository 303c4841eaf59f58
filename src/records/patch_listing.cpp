/*
 * Reads a patch file once, marking each byte written with the number of the last record that
 * writes it, and answers questions from those marks. list_patch_records() has to fill the listing
 * before find_replacements() can compare a record's number with them; covered_parts() needs only
 * an address and a length.
 */
#include "records/patch_listing.hpp"

#include <algorithm>
#include <array>
#include <span>

namespace zolvane {

namespace {

constexpr unsigned kScreenAttributes = kTextScreenImageOffset;
constexpr unsigned kScreenCharacters = kTextScreenImageOffset + kScreenCells;
constexpr unsigned kScreenEnd = kTextScreenImageOffset + kTextScreenSize;

// The bytes the records change in the end, from the last record of each.
void count_changes(PatchListing& listing) {
    const auto& last_record = listing.last_record;
    listing.payload_bytes = 0;
    listing.screen_cells = 0;
    // Starts past the header, so header writes are not counted; the screen's bytes count here and
    // again as cells.
    for (std::size_t b = kImageHeaderSize; b < kProgramImageSize; ++b) {
        if (last_record[b] != 0) ++listing.payload_bytes;
    }
    for (std::size_t cell = 0; cell < kScreenCells; ++cell) {
        if (last_record[kScreenAttributes + cell] != 0 ||
            last_record[kScreenCharacters + cell] != 0) {
            ++listing.screen_cells;
        }
    }
}

}  // namespace

void list_patch_records(std::FILE* in, PatchListing& listing) {
    static PatchReader reader;
    listing = PatchListing{};
    start_patch_reading(reader, in);
    PatchRecord record{};
    while (next_patch_record(reader, record)) {
        ++listing.records;
        // Records come in file order, so a later number overwrites an earlier one and the last
        // writer remains.
        std::fill_n(listing.last_record.begin() + record.address, record.length, listing.records);
    }
    listing.end = reader.ended;
    listing.end_offset = patch_reading_offset(reader);
    listing.record_bytes = listing.end_offset;
    count_changes(listing);
}

void find_replacements(const PatchListing& listing, const PatchRecord& record, std::uint64_t number,
                       Replacements& replaced) {
    replaced.bytes = 0;
    replaced.records = 0;
    for (unsigned b = record.address; b < record.address + record.length; ++b) {
        const std::uint64_t last = listing.last_record[b];
        // A byte still marked with this record's own number was not replaced.
        if (last == number) continue;
        ++replaced.bytes;
        // A later record mostly replaces a run of bytes: taken once for it.
        if (replaced.records == 0 || replaced.by[replaced.records - 1] != last) {
            replaced.by[replaced.records++] = last;
        }
    }
    // Mostly none or one, in order as they are.
    if (replaced.records < 2) return;
    // The loop compares neighbours only, so a number can recur: last writers 5, 5, 3, 5 leave 5,
    // 3, 5, which becomes 3, 5 here.
    const auto by = std::span(replaced.by).first(replaced.records);
    std::sort(by.begin(), by.end());
    replaced.records = static_cast<std::size_t>(std::unique(by.begin(), by.end()) - by.begin());
}

std::size_t covered_parts(unsigned address, unsigned length, CoveredPart (&parts)[4]) {
    constexpr std::array<std::pair<ImagePart, unsigned>, 4> kStarts = {{
        {ImagePart::header, 0},
        {ImagePart::payload, kImageHeaderSize},
        {ImagePart::screen_attributes, kScreenAttributes},
        {ImagePart::screen_characters, kScreenCharacters},
    }};
    const unsigned last = address + length - 1;
    std::size_t count = 0;
    for (std::size_t i = 0; i < kStarts.size(); ++i) {
        const unsigned start = kStarts[i].second;
        // A part ends just before the next one starts, so payload here stops short of the screen.
        // Two bytes from 0x4C06 give attributes 0x4C06-0x4C06 and characters 0x4C07-0x4C07.
        const unsigned end = i + 1 < kStarts.size() ? kStarts[i + 1].second - 1 : kScreenEnd - 1;
        if (last < start || address > end) continue;
        parts[count++] = {kStarts[i].first, std::max(address, start), std::min(last, end)};
    }
    return count;
}

}  // namespace zolvane
