#include "words/place_words.hpp"

#include "layout/working_storage.hpp"
#include "words/printed.hpp"

namespace zolvane {

std::vector<RecordRange> sector_ranges_of(const SectorMarks& marks) {
    std::vector<RecordRange> ranges;
    for (int k = 0; k < kDiskSectors; ++k) {
        if (!marks[static_cast<std::size_t>(k)]) continue;
        const SectorAddress address = sector_address(static_cast<std::size_t>(k));
        const int track = address.track;
        const int record = address.record;
        if (!ranges.empty() && ranges.back().track == track && ranges.back().last == record - 1) {
            ranges.back().last = record;
        } else {
            ranges.push_back({track, record, record});
        }
    }
    return ranges;
}

std::string record_words(int first, int last) {
    return first == last ? printed("record %d", first) : printed("records %d-%d", first, last);
}

std::string sector_range_words(const RecordRange& range) {
    return printed("track %d, ", range.track) + record_words(range.first, range.last);
}

std::string cell_words(std::size_t first, std::size_t last) {
    const auto row = [](std::size_t cell) { return static_cast<int>(cell / kScreenColumns); };
    const auto column = [](std::size_t cell) { return static_cast<int>(cell % kScreenColumns); };
    if (first == last) {
        return printed("cell %d (row %d, column %d)", static_cast<int>(first), row(first),
                       column(first));
    }
    if (row(first) == row(last)) {
        return printed("cells %d-%d (row %d, columns %d-%d)", static_cast<int>(first),
                       static_cast<int>(last), row(first), column(first), column(last));
    }
    return printed("cells %d-%d (row %d, column %d to row %d, column %d)", static_cast<int>(first),
                   static_cast<int>(last), row(first), column(first), row(last), column(last));
}

}  // namespace zolvane
