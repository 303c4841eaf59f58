/*
 * Writes a Report as one JSON object, built up in a single JsonText that json_report creates and
 * passes to the writing helpers. Order matters: member() names what comes next inside an object,
 * element() goes before an array's entry, one value, object or array follows, and what is opened
 * must be closed. json_report writes the head, then an object per input and image; image_object
 * nests check_object, which nests faults_array and fault_object. Missing numbers are left out,
 * while some empty strings are written as null.
 */
#include "verify/json_report.hpp"

#include "checks/places.hpp"
#include "verify/map_words.hpp"
#include "words/json_writer.hpp"
#include "words/printed.hpp"

namespace zolvane {

namespace {

// The version of the JSON, its "format" member: within one version members
// may be added, none removed or changed in meaning.
constexpr std::uint64_t kVerifyJsonFormat = 1;

const char* result_name(Result result) {
    switch (result) {
        case Result::passed:
            return "passed";
        case Result::failed:
            return "failed";
        case Result::skipped:
            break;
    }
    return "skipped";
}

const char* area_name(Area area) {
    switch (area) {
        case Area::file:
            return "file";
        case Area::header:
            return "header";
        case Area::payload:
            return "payload";
        case Area::sector:
            return "sector";
        case Area::sector_header:
            return "sector header";
        case Area::sector_data:
            return "sector data";
        case Area::beyond:
            break;
    }
    return "beyond";
}

// Leaves the member out altogether when there is no value, so a reader must allow for its absence.
// The cast would turn a negative number into a huge one, so values have to be zero or more.
template <typename Number>
void optional_number(JsonText& json, const char* name, const std::optional<Number>& value) {
    if (!value) return;
    member(json, name);
    number_value(json, static_cast<std::uint64_t>(*value));
}

// Unlike optional_number, this keeps the member when there is nothing to say: an empty string
// becomes null, so an empty message and none at all look alike.
void string_or_null(JsonText& json, const char* name, const std::string& value) {
    member(json, name);
    if (value.empty()) {
        null_value(json);
    } else {
        string_value(json, value);
    }
}

void fault_object(JsonText& json, const Fault& fault) {
    const FindingPlace& place = fault.place;
    open_object(json);
    member(json, "place");
    string_value(json, place_words(place));
    member(json, "offset");
    number_value(json, place.offset);
    member(json, "area");
    string_value(json, area_name(place.area));
    if (!place.field.empty()) {
        member(json, "field");
        string_value(json, place.field);
    }
    optional_number(json, "entry", place.entry);
    optional_number(json, "track", place.track);
    optional_number(json, "record", place.record);
    optional_number(json, "header_track", place.header_track);
    optional_number(json, "header_record", place.header_record);
    optional_number(json, "byte", place.byte);
    optional_number(json, "payload_offset", place.payload_offset);
    // A fault in a screen cell also gets its row and column, worked out from the cell: with 40
    // columns, cell 1005 is row 25, column 5. "part" tells whether the cell's attribute or its
    // code is meant.
    if (place.cell) {
        const int cell = *place.cell;
        const int columns = static_cast<int>(kScreenColumns);
        optional_number(json, "cell", place.cell);
        member(json, "row");
        number_value(json, static_cast<std::uint64_t>(cell / columns));
        member(json, "column");
        number_value(json, static_cast<std::uint64_t>(cell % columns));
        member(json, "part");
        string_value(json, place.attribute ? "attribute" : "code");
    }
    member(json, "text");
    string_value(json, fault.text);
    optional_number(json, "found", fault.found);
    optional_number(json, "expected", fault.expected);
    close_object(json);
}

void faults_array(JsonText& json, const char* name, const std::vector<Fault>& faults) {
    member(json, name);
    open_array(json);
    for (const Fault& fault : faults) {
        element(json);
        fault_object(json, fault);
    }
    close_array(json);
}

// A failed check's summary where its finding has no words of its own: how
// many faults it found and the first of them.
std::string failed_summary(const Check& check) {
    // The number comes from fault_count, not from the list's length; with an empty list the count
    // alone is the summary.
    std::string words = counted(check.fault_count, "fault");
    if (check.faults.empty()) return words;
    const Fault& first = check.faults.front();
    const std::string place = place_words(first.place);
    return words + ", the first " + (place.empty() ? "" : "at " + place + ": ") + first.text;
}

void check_object(JsonText& json, const char* name, const Check& check) {
    member(json, name);
    open_object(json);
    member(json, "result");
    string_value(json, result_name(check.result));
    member(json, "summary");
    // Only a failed check gets the summary made here; one that passed or was skipped without words
    // is written with an empty string.
    const bool wordless = check.result == Result::failed && check.summary.empty();
    string_value(json, wordless ? failed_summary(check) : check.summary);
    if (!check.with.empty()) {
        member(json, "with");
        string_value(json, check.with);
    }
    member(json, "fault_count");
    number_value(json, check.fault_count);
    faults_array(json, "faults", check.faults);
    optional_number(json, "differing_sectors", check.differing_sectors);
    // Both members come together or not at all: where just the header differs, sector_ranges is an
    // empty array.
    if (!check.sector_ranges.empty() || check.header_differs) {
        member(json, "header_differs");
        bool_value(json, check.header_differs);
        member(json, "sector_ranges");
        open_array(json);
        for (const RecordRange& range : check.sector_ranges) {
            element(json);
            open_object(json);
            member(json, "track");
            number_value(json, static_cast<std::uint64_t>(range.track));
            member(json, "first_record");
            number_value(json, static_cast<std::uint64_t>(range.first));
            member(json, "last_record");
            number_value(json, static_cast<std::uint64_t>(range.last));
            close_object(json);
        }
        close_array(json);
    }
    close_object(json);
}

// The members that every file has: its name, whether it is there, and its
// size or why it cannot be read.
void file_members(JsonText& json, const FileReport& file) {
    member(json, "file");
    string_value(json, file.name);
    member(json, "present");
    // An unreadable file counts as present: it gets "error" in place of a size. An absent one gets
    // neither.
    bool_value(json, file.state != FileState::absent);
    if (file.state == FileState::held) {
        member(json, "size");
        number_value(json, file.size);
    }
    if (file.state == FileState::unreadable) string_or_null(json, "error", file.problem);
}

void image_object(JsonText& json, const ImageReport& image, ImageKind kind) {
    open_object(json);
    file_members(json, image.file);
    if (image.file.state == FileState::held) {
        if (tolerating_field(image_format(kind)) != nullptr) {
            member(json, "write_protected");
            bool_value(json, image.write_protected);
        }
        check_object(json, "structure", image.structure);
        member(json, "warning_count");
        number_value(json, image.warning_count);
        faults_array(json, "warnings", image.warnings);
        // agreement and fill are left out when unset, while structure and up_to_date are written
        // for each image held.
        if (image.agreement) check_object(json, "agreement", *image.agreement);
        if (image.fill) check_object(json, "fill", *image.fill);
        check_object(json, "up_to_date", image.up_to_date);
    }
    close_object(json);
}

}  // namespace

std::string json_report(const Report& report, const std::optional<DiskMap>* map) {
    JsonText json;
    open_object(json);
    member(json, "format");
    number_value(json, kVerifyJsonFormat);
    member(json, "directory");
    string_value(json, report.directory);
    // With a map given, the status is worked out from the report and the map together. main passes
    // finish() a status from the same functions, so the two must be changed together.
    member(json, "status");
    number_value(json, static_cast<std::uint64_t>(map != nullptr ? map_status(report, *map)
                                                                 : exit_status(report)));
    string_or_null(json, "error", report.directory_problem);
    // With a directory problem the object ends after "error": inputs, images, patch_failure,
    // up_to_date and map are all left out.
    if (report.directory_problem.empty()) {
        member(json, "inputs");
        open_array(json);
        for (const FileReport& input : report.inputs) {
            element(json);
            open_object(json);
            file_members(json, input);
            close_object(json);
        }
        close_array(json);
        member(json, "images");
        open_array(json);
        // The kind comes from kImageFormats at the same index, so report.images must be in that
        // table's order and no longer than it.
        for (std::size_t i = 0; i < report.images.size(); ++i) {
            element(json);
            image_object(json, report.images[i], kImageFormats[i].kind);
        }
        close_array(json);
        string_or_null(json, "patch_failure", report.patch_failure);
        member(json, "up_to_date");
        open_object(json);
        member(json, "result");
        string_value(json, result_name(report.up_to_date));
        member(json, "summary");
        string_value(json, report.up_to_date_summary);
        close_object(json);
        // A null pointer means that no map was asked for; a pointer to an empty optional still
        // goes to map_member.
        if (map != nullptr) map_member(json, *map);
    }
    close_object(json);
    json.text += '\n';
    return json.text;
}

}  // namespace zolvane
