/*
 * Turns places on the disk and the screen into the words that name them. One pass over the marks
 * in disk order gathers neighbouring sectors into ranges, and a range is worded from its track and
 * records. Cell words are built piece by piece in a LineOut, so a caller can add them to a longer
 * line or have them as a string.
 */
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
        // The track is compared too, because records count from 1 again on each track: sectors 2
        // and 19 are track 0, record 3 and track 1, record 4, and must not join.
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
    LineOut line;
    add_cell_words(line, first, last);
    return line_string(line);
}

void add_cell_words(LineOut& line, std::size_t first, std::size_t last) {
    const auto row = [](std::size_t cell) { return cell / kScreenColumns; };
    const auto column = [](std::size_t cell) { return cell % kScreenColumns; };
    add(line, "cell");
    if (first != last) add(line, 's');
    add(line, ' ');
    add_decimal(line, first);
    if (first != last) {
        add(line, '-');
        add_decimal(line, last);
    }
    add(line, " (row ");
    add_decimal(line, row(first));
    if (first == last) {
        add(line, ", column ");
        add_decimal(line, column(first));
    } else if (row(first) == row(last)) {
        add(line, ", columns ");
        add_decimal(line, column(first));
        add(line, '-');
        add_decimal(line, column(last));
    } else {
        // With 40 columns, cells 38-41 run from row 0, column 38 to row 1, column 1, so both ends
        // need their row.
        add(line, ", column ");
        add_decimal(line, column(first));
        add(line, " to row ");
        add_decimal(line, row(last));
        add(line, ", column ");
        add_decimal(line, column(last));
    }
    add(line, ')');
}

}  // namespace zolvane
