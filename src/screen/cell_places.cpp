/*
 * Turns a screen cell into the places of its character and attribute bytes in each image format,
 * and a row and column into a cell. cell_places() finds each byte's payload offset, and place_of()
 * carries it into every format.
 */
#include "screen/cell_places.hpp"

#include <tuple>

#include "layout/disk_geometry.hpp"
#include "layout/working_storage.hpp"
#include "media/image_places.hpp"

namespace zolvane {

namespace {

ScreenBytePlace place_of(std::size_t payload_offset) {
    ScreenBytePlace place{payload_offset, {}};
    // One place for each format of the registry, and no more.
    static_assert(std::tuple_size_v<decltype(place.images)> == kImageFormats.size());
    for (std::size_t i = 0; i < place.images.size(); ++i) {
        const ImageKind kind = kImageFormats[i].kind;
        const std::size_t offset = payload_file_offset(kind, payload_offset);
        // The disk place stays empty unless the file offset lies in a sector.
        place.images[i] = {kind, offset, std::nullopt};
        const Location location = locate_offset(kind, offset);
        if (location.sector) {
            const SectorAddress address = sector_address(*location.sector);
            place.images[i].disk = DiskPlace{address.track, address.record, location.sector_byte};
        }
    }
    return place;
}

}  // namespace

std::optional<CellPlaces> cell_places(std::size_t cell) {
    if (cell >= kScreenCells) return std::nullopt;
    // The flag chooses the byte: false for the character, true for the attribute, in the order of
    // the fields.
    return CellPlaces{cell, cell / kScreenColumns, cell % kScreenColumns,
                      place_of(finished_screen_offset(cell, false)),
                      place_of(finished_screen_offset(cell, true))};
}

std::optional<std::size_t> cell_at(std::size_t row, std::size_t column) {
    // Without this check row 0, column 40 would pass as cell 40, the first of row 1.
    if (column >= kScreenColumns) return std::nullopt;
    const std::size_t cell = row * kScreenColumns + column;
    if (cell >= kScreenCells) return std::nullopt;
    return cell;
}

}  // namespace zolvane
