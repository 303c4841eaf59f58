#include "patch/patch_listing.hpp"

#include <algorithm>
#include <array>

#include "layout/byte_order.hpp"
#include "layout/working_storage.hpp"

namespace zolvane {

namespace {

constexpr unsigned kScreenAttributes = kTextScreenImageOffset;
constexpr unsigned kScreenCharacters = kTextScreenImageOffset + kScreenCells;
constexpr unsigned kScreenEnd = kTextScreenImageOffset + kTextScreenSize;

// Reads up to `count` bytes; gives how many came. A failed read shows by
// ferror().
std::size_t read_some(std::FILE* in, std::uint8_t* into, std::size_t count) {
    return std::fread(into, 1, count, in);
}

// For every byte of the image, the number (from 1) of the last record that
// covers it, 0 for none.
void mark_replacements(PatchListing& listing) {
    static std::array<std::size_t, kProgramImageSize> last_record;
    last_record.fill(0);
    for (std::size_t i = 0; i < listing.records.size(); ++i) {
        const ListedRecord& record = listing.records[i];
        std::fill_n(last_record.begin() + record.address, record.length, i + 1);
    }
    for (std::size_t i = 0; i < listing.records.size(); ++i) {
        ListedRecord& record = listing.records[i];
        for (unsigned b = record.address; b < record.address + record.length; ++b) {
            if (last_record[b] == i + 1) continue;
            ++record.replaced;
            record.replaced_by.push_back(last_record[b]);
        }
        std::sort(record.replaced_by.begin(), record.replaced_by.end());
        record.replaced_by.erase(std::unique(record.replaced_by.begin(), record.replaced_by.end()),
                                 record.replaced_by.end());
    }
    listing.payload_bytes = 0;
    listing.screen_cells = 0;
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
    static std::array<std::uint8_t, kProgramImageSize> data;
    listing = PatchListing{};
    std::uint64_t offset = 0;
    for (;;) {
        std::array<std::uint8_t, kPatchRecordHeaderSize> header{};
        const std::size_t got = read_some(in, header.data(), header.size());
        listing.end_offset = offset;
        if (std::ferror(in) != 0) {
            listing.end = FileEnd::read_error;
            break;
        }
        if (got < header.size()) {
            const unsigned length = got >= 2 ? get_le16(header.data()) : 0;
            if (got == 0) {
                listing.end = FileEnd::clean;
            } else if (got == 1) {
                listing.end = FileEnd::in_length;
            } else if (length == 0) {
                listing.end = FileEnd::after_zero_length;
            } else {
                listing.end = FileEnd::bad_record;
                listing.bad = PatchOutcome::cut_short;
            }
            break;
        }
        const unsigned length = get_le16(header.data());
        const unsigned address = get_le16(header.data() + 2);
        if (length != 0 && address + length > kProgramImageSize) {
            listing.end = FileEnd::bad_record;
            listing.bad = PatchOutcome::does_not_fit;
            break;
        }
        if (length != 0 && read_some(in, data.data(), length) < length) {
            listing.end = std::ferror(in) != 0 ? FileEnd::read_error : FileEnd::bad_record;
            listing.bad = PatchOutcome::cut_short;
            break;
        }
        listing.records.push_back({offset, length, address, 0, {}});
        offset += kPatchRecordHeaderSize + length;
        listing.record_bytes = offset;
    }
    mark_replacements(listing);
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
        const unsigned end = i + 1 < kStarts.size() ? kStarts[i + 1].second - 1 : kScreenEnd - 1;
        if (last < start || address > end) continue;
        parts[count++] = {kStarts[i].first, std::max(address, start), std::min(last, end)};
    }
    return count;
}

}  // namespace zolvane
