// zolvane-verify --where: where a cell of the screen lies in each image.
#pragma once

#include <cstddef>
#include <string>

namespace zolvane {

// The places of cell `cell` (0-1,023) in words: a line naming the cell, then
// for its character and its attribute their payload offset and, one line
// for each image, the file offset and, on the disks, the track, record and
// byte. Every offset in decimal and in hexadecimal.
std::string where_words(std::size_t cell);

// The same as one JSON object and a line end: "format", "status" (0),
// "cell", "row", "column", and "character" and "attribute", each with its
// "payload_offset" and "images", an object for each image in the order the
// tool writes them ("file", "offset", and on the disks "track", "record" and
// "byte").
std::string where_json(std::size_t cell);

}  // namespace zolvane
