// Where a cell of the screen lies in each image: the file offsets of its
// character and its attribute, with their payload offsets and, on the
// disks, the track, record and byte of the sector that holds them.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "media/image_formats.hpp"

namespace zolvane {

// A byte's place on the disk: record `record` (counted from 1) of track
// `track`, byte `byte` of its 256 data bytes.
struct DiskPlace {
    int track;
    int record;
    std::size_t byte;
};

struct ImagePlace {
    ImageKind kind;
    std::size_t file_offset;
    std::optional<DiskPlace> disk;  // none on the tape, which has no tracks
};

struct ScreenBytePlace {
    std::size_t payload_offset;
    std::array<ImagePlace, kImageKinds> images;  // in kImageFormats' order
};

struct CellPlaces {
    std::size_t cell;  // 0-1,023
    std::size_t row;   // counted from 0; cells 1,000-1,023 are row 25
    std::size_t column;
    ScreenBytePlace character;
    ScreenBytePlace attribute;
};

// The places of cell `cell`; none past the screen's 1,024 cells.
std::optional<CellPlaces> cell_places(std::size_t cell);

// The cell at `row` and `column`, counted from 0; none outside the screen:
// rows 0-24 have 40 columns, row 25 the 24 of cells 1,000-1,023.
std::optional<std::size_t> cell_at(std::size_t row, std::size_t column);

}  // namespace zolvane
