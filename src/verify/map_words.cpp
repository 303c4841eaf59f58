#include "verify/map_words.hpp"

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include "words/diagnostic.hpp"
#include "words/printed.hpp"
#include "words/shown_name.hpp"

namespace zolvane {

namespace {

// One row serves both uses: the letter in the map and the line that explains it in the key.
struct MarkKey {
    SectorMark mark;
    char character;
    const char* words;
};

// In the order of SectorMark.
constexpr std::array<MarkKey, 6> kMarks = {{
    {SectorMark::boot, 'B', "the boot track"},
    {SectorMark::payload, 'P', "the payload"},
    {SectorMark::fill, '.', "the fill"},
    {SectorMark::differs, 'X', "data that differ from what the inputs make"},
    {SectorMark::header_differs, 'H', "a sector header that differs from what the inputs make"},
    {SectorMark::missing, '?', "a sector missing from the image"},
}};
// track_marks() uses a mark's value as an index into the table, so a row out of order would print
// the wrong letter without any error. A new SectorMark needs its row at the position of its value.
static_assert([] {
    for (std::size_t i = 0; i < kMarks.size(); ++i) {
        if (static_cast<std::size_t>(kMarks[i].mark) != i) return false;
    }
    return true;
}());

// Records are numbered from kFirstRecord, not from 0; sector_index() turns track and record into
// the position in the map.
std::string track_marks(const DiskMap& map, int track) {
    std::string marks;
    for (int record = kFirstRecord; record < kFirstRecord + kSectorsPerTrack; ++record) {
        marks +=
            kMarks[static_cast<std::size_t>(map.sectors[sector_index(track, record)])].character;
    }
    return marks;
}

// "zolvane.d88 or zolvane.dsk": the images a map can be drawn of, in the
// order --map takes them: the highest rank first.
std::string disk_image_names() {
    std::vector<const ImageFormat*> drawn;
    for (const ImageFormat& format : kImageFormats) {
        if (format.map_rank > 0) drawn.push_back(&format);
    }
    std::ranges::sort(drawn, std::greater<>(), &ImageFormat::map_rank);
    std::string names;
    for (const ImageFormat* format : drawn) {
        if (!names.empty()) names += " or ";
        names += format->file_name;
    }
    return names;
}

}  // namespace

// The missing map decides the status only if the directory itself could be used. With a directory
// problem, exit_status() answers for the whole report.
int map_status(const Report& report, const std::optional<DiskMap>& map) {
    if (report.directory_problem.empty() && !map) return kStatusTrouble;
    return exit_status(report);
}

std::vector<Diagnostic> map_errors(const Report& report, const std::optional<DiskMap>& map) {
    std::vector<Diagnostic> errors = report_errors(report);
    if (report.directory_problem.empty() && !map) {
        errors.push_back({shown_name(report.directory), Severity::error,
                          "no " + disk_image_names() + " can be read to map"});
    }
    return errors;
}

std::string map_words(const Report& report, const std::optional<DiskMap>& map) {
    if (!map) return {};
    std::string text =
        printed("%s: tracks 0-%d, records %d-%d\n", image_format(map->kind).file_name, kTracks - 1,
                kFirstRecord, kFirstRecord + kSectorsPerTrack - 1);
    for (int track = 0; track < kTracks; ++track) {
        text += printed("%2d ", track) + track_marks(*map, track) + "\n";
    }
    text += "\n";
    for (const MarkKey& key : kMarks) text += printed("%c  %s\n", key.character, key.words);
    if (!map->compared) {
        text += "X and H need the inputs: " + report.up_to_date_summary + "\n";
    }
    return text;
}

// The name is written before the test, so a map that was asked for but could not be drawn appears
// as null instead of being absent.
void map_member(JsonText& json, const std::optional<DiskMap>& map) {
    member(json, "map");
    if (!map) {
        null_value(json);
        return;
    }
    open_object(json);
    member(json, "file");
    string_value(json, image_format(map->kind).file_name);
    member(json, "compared");
    bool_value(json, map->compared);
    member(json, "tracks");
    open_array(json);
    for (int track = 0; track < kTracks; ++track) {
        element(json);
        string_value(json, track_marks(*map, track));
    }
    close_array(json);
    close_object(json);
}

}  // namespace zolvane
