#include "verify/where_command.hpp"

#include <optional>

#include "media/image_formats.hpp"
#include "screen/cell_places.hpp"
#include "words/json_writer.hpp"
#include "words/place_words.hpp"
#include "words/printed.hpp"

namespace zolvane {

namespace {

// The version of the JSON, its "format" member: within one version members
// may be added, none removed or changed in meaning.
constexpr std::uint64_t kWhereJsonFormat = 1;

// Gives the same number in both bases: 256 becomes "byte 256 (0x100)".
std::string offset_words(std::size_t offset) {
    return printed("byte %zu (0x%zX)", offset, offset);
}

// Appends to the caller's text: one line for the payload, then an indented line for each image.
// The payload offset and the file offset count from different starting points, so they need not be
// equal.
void byte_words(std::string& text, const char* part, const ScreenBytePlace& place) {
    text += std::string(part) + ": payload " + offset_words(place.payload_offset) + "\n";
    for (const ImagePlace& image : place.images) {
        text +=
            printed("  %s: ", image_format(image.kind).file_name) + offset_words(image.file_offset);
        // Track, record and byte are added only for an image that has a disk position; for others
        // the line ends after the file offset.
        if (image.disk) {
            text += printed(", track %d, record %d, byte %zu", image.disk->track,
                            image.disk->record, image.disk->byte);
        }
        text += '\n';
    }
}

// Joins the name and the number in one call, since a value has to follow its name directly.
void number_member(JsonText& json, const char* name, std::uint64_t value) {
    member(json, name);
    number_value(json, value);
}

// The JSON twin of byte_words(), walking the same list in the same order. The part's name becomes
// the member's name, so it must differ between the two calls made for one cell.
void byte_object(JsonText& json, const char* part, const ScreenBytePlace& place) {
    member(json, part);
    open_object(json);
    number_member(json, "payload_offset", place.payload_offset);
    member(json, "images");
    open_array(json);
    for (const ImagePlace& image : place.images) {
        element(json);
        open_object(json);
        member(json, "file");
        string_value(json, image_format(image.kind).file_name);
        number_member(json, "offset", image.file_offset);
        // Without a disk position these three members are left out, not written as null.
        if (image.disk) {
            number_member(json, "track", static_cast<std::uint64_t>(image.disk->track));
            number_member(json, "record", static_cast<std::uint64_t>(image.disk->record));
            number_member(json, "byte", image.disk->byte);
        }
        close_object(json);
    }
    close_array(json);
    close_object(json);
}

}  // namespace

// The caller must pass a cell that is on the screen. The empty string returned otherwise carries
// no message of its own.
std::string where_words(std::size_t cell) {
    const std::optional<CellPlaces> places = cell_places(cell);
    if (!places) return {};
    std::string text = cell_words(cell, cell) + "\n";
    byte_words(text, "character", places->character);
    byte_words(text, "attribute", places->attribute);
    return text;
}

std::string where_json(std::size_t cell) {
    const std::optional<CellPlaces> places = cell_places(cell);
    if (!places) return {};
    JsonText json;
    open_object(json);
    number_member(json, "format", kWhereJsonFormat);
    // A constant is enough here: this line is reached only once the places have been found, and no
    // files are checked on the way.
    number_member(json, "status", 0);
    number_member(json, "cell", places->cell);
    number_member(json, "row", places->row);
    number_member(json, "column", places->column);
    byte_object(json, "character", places->character);
    byte_object(json, "attribute", places->attribute);
    close_object(json);
    json.text += '\n';
    return json.text;
}

}  // namespace zolvane
