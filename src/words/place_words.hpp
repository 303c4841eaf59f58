// The words both companions use for places on the disk and the screen:
// records, sectors by track and record, runs of marked sectors, screen
// cells.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "layout/disk_geometry.hpp"
#include "words/line_out.hpp"

namespace zolvane {

// Sectors on one track, records `first` to `last`.
struct RecordRange {
    int track;
    int first;
    int last;
};

// For each sector of the disk, in disk order, whether it is marked.
using SectorMarks = std::array<bool, kDiskSectors>;

// The marked sectors as ranges in disk order, each on one track: marked
// sectors one after another on a track make one range.
std::vector<RecordRange> sector_ranges_of(const SectorMarks& marks);

// "record 3", "records 1-3".
std::string record_words(int first, int last);

// "track 10, record 3", "track 10, records 1-3".
std::string sector_range_words(const RecordRange& range);

// "cell 5 (row 0, column 5)", "cells 0-39 (row 0, columns 0-39)", "cells
// 30-45 (row 0, column 30 to row 1, column 5)".
std::string cell_words(std::size_t first, std::size_t last);
// The same, added to `line`.
void add_cell_words(LineOut& line, std::size_t first, std::size_t last);

}  // namespace zolvane
