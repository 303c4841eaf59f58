/*
 * Decodes a patch file record by record and works out which image bytes the records change in the
 * end. One reading step fetches and checks a record; the listing pass repeats it until it fails,
 * stamping the record's number over each image byte it covers. The totals and the replacements of
 * a single record are then read from those stamps, so the listing must be finished before
 * replacements are looked up.
 */
#include "patch/patch_listing.hpp"

#include <algorithm>
#include <array>
#include <span>

#include "layout/byte_order.hpp"

namespace zolvane {

namespace {

// The screen holds the attributes of its cells first, then their characters, kScreenCells bytes of
// each; kScreenEnd is one past the last part's final byte.
constexpr unsigned kScreenAttributes = kTextScreenImageOffset;
constexpr unsigned kScreenCharacters = kTextScreenImageOffset + kScreenCells;
constexpr unsigned kScreenEnd = kTextScreenImageOffset + kTextScreenSize;

// Reads up to `count` bytes; gives how many came. A failed read shows by
// ferror().
std::size_t read_some(std::FILE* in, std::uint8_t* into, std::size_t count) {
    return std::fread(into, 1, count, in);
}

// The bytes the records change in the end, from the last record of each.
void count_changes(PatchListing& listing) {
    const auto& last_record = listing.last_record;
    listing.payload_bytes = 0;
    listing.screen_cells = 0;
    // Stamp 0 means that no record touched the byte. Header bytes are left out, while screen bytes
    // count here as payload too.
    for (std::size_t b = kImageHeaderSize; b < kProgramImageSize; ++b) {
        if (last_record[b] != 0) ++listing.payload_bytes;
    }
    for (std::size_t cell = 0; cell < kScreenCells; ++cell) {
        // A cell counts once, even where both its attribute and its character are changed.
        if (last_record[kScreenAttributes + cell] != 0 ||
            last_record[kScreenCharacters + cell] != 0) {
            ++listing.screen_cells;
        }
    }
}

}  // namespace

bool next_patch_record(std::FILE* in, PatchReading& reading, ListedRecord& record) {
    // A record's data is read to learn that it is whole, and is kept only
    // until the next record is read.
    static std::array<std::uint8_t, kProgramImageSize> data;
    std::array<std::uint8_t, kPatchRecordHeaderSize> header{};
    const std::size_t got = read_some(in, header.data(), header.size());
    if (std::ferror(in) != 0) {
        reading.end = FileEnd::read_error;
        return false;
    }
    if (got < header.size()) {
        // The length needs two bytes to be known. A file ending after 05 00 is a record cut short,
        // one ending after 00 00 is after_zero_length.
        const unsigned length = got >= 2 ? get_le16(header.data()) : 0;
        if (got == 0) {
            reading.end = FileEnd::clean;
        } else if (got == 1) {
            reading.end = FileEnd::in_length;
        } else if (length == 0) {
            reading.end = FileEnd::after_zero_length;
        } else {
            reading.end = FileEnd::bad_record;
            reading.bad = PatchOutcome::cut_short;
        }
        return false;
    }
    const unsigned length = get_le16(header.data());
    const unsigned address = get_le16(header.data() + 2);
    // Checked before the data is read, since `data` holds no more than kProgramImageSize bytes. A
    // record ending exactly at the image's end fits.
    if (length != 0 && address + length > kProgramImageSize) {
        reading.end = FileEnd::bad_record;
        reading.bad = PatchOutcome::does_not_fit;
        return false;
    }
    if (length != 0 && read_some(in, data.data(), length) < length) {
        reading.end = std::ferror(in) != 0 ? FileEnd::read_error : FileEnd::bad_record;
        reading.bad = PatchOutcome::cut_short;
        return false;
    }
    record = {reading.offset, length, address, std::span(data).first(length)};
    // Moved only past a whole record, so after a failure it still tells where the bad one starts.
    reading.offset += kPatchRecordHeaderSize + length;
    return true;
}

void list_patch_records(std::FILE* in, PatchListing& listing) {
    listing = PatchListing{};
    PatchReading reading;
    ListedRecord record{};
    while (next_patch_record(in, reading, record)) {
        ++listing.records;
        // Numbers start at 1, and a later record overwrites the stamps of earlier ones.
        std::fill_n(listing.last_record.begin() + record.address, record.length, listing.records);
    }
    listing.end = reading.end;
    listing.end_offset = reading.offset;
    listing.bad = reading.bad;
    listing.record_bytes = reading.offset;
    count_changes(listing);
}

void find_replacements(const PatchListing& listing, const ListedRecord& record,
                       std::uint64_t number, Replacements& replaced) {
    replaced.bytes = 0;
    replaced.records = 0;
    for (unsigned b = record.address; b < record.address + record.length; ++b) {
        const std::uint64_t last = listing.last_record[b];
        // Stamps are laid in file order, so another number on a byte of this record is a later
        // record's.
        if (last == number) continue;
        ++replaced.bytes;
        // A later record mostly replaces a run of bytes: taken once for it.
        if (replaced.records == 0 || replaced.by[replaced.records - 1] != last) {
            replaced.by[replaced.records++] = last;
        }
    }
    const auto by = std::span(replaced.by).first(replaced.records);
    // Stamps 5, 5, 9, 5 were gathered as 5, 9, 5; sorting and dropping repeats leaves 5, 9, with 4
    // bytes replaced.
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
        // A part ends just before the next one starts. With a 7-byte header, address 5 and length
        // 4 give header 5-6 and payload 7-8.
        const unsigned end = i + 1 < kStarts.size() ? kStarts[i + 1].second - 1 : kScreenEnd - 1;
        if (last < start || address > end) continue;
        parts[count++] = {kStarts[i].first, std::max(address, start), std::min(last, end)};
    }
    return count;
}

}  // namespace zolvane
