// What the checks find, as data: for each image its checks, each with its
// faults named by their place, and the warnings; for the run, what could not
// be read. Words and JSON are made from this alone.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "media/image_formats.hpp"
#include "media/image_location.hpp"
#include "words/diagnostic.hpp"
#include "words/place_words.hpp"

namespace zolvane {

// Where a finding lies: always the file offset, and what lies there as far
// as it applies.
struct FindingPlace {
    std::uint64_t offset = 0;
    Area area = Area::file;
    std::string field;                  // a named field: "write protect", "R"
    bool field_alone = false;           // a header's field told by its name alone
    std::optional<int> entry;           // a D88 track table entry
    std::optional<int> track;           // disks: the track and record of the sector
    std::optional<int> record;          //   (by its place in the file)
    std::optional<int> header_track;    // a D88 sector whose header gives another ID:
    std::optional<int> header_record;   //   the track and record it gives
    std::optional<std::uint64_t> byte;  // the byte in the sector header or data
    std::optional<std::uint64_t> payload_offset;
    std::optional<int> cell;  // a text screen cell, 40 to a row
    bool attribute = false;   // the cell's attribute, not its code
};

struct Fault {
    FindingPlace place;
    std::string text;  // what lies there and what should, in words
    std::optional<std::uint64_t> found;
    std::optional<std::uint64_t> expected;
};

enum class Result { passed, failed, skipped };

// How many faults a check lists; the rest are counted.
inline constexpr std::size_t kListedFaults = 10;
// How many differences the up-to-date check lists.
inline constexpr std::size_t kListedDifferences = 3;

struct Check {
    Result result = Result::passed;
    std::string summary;            // beside the result: "1 of 80 sectors differs", a skip's reason
    std::vector<Fault> faults;      // the first of them
    std::uint64_t fault_count = 0;  // all of them; bytes where a check compares bytes
    std::string with;               // agreement: the other image
    std::optional<std::uint64_t> differing_sectors;
    std::vector<RecordRange> sector_ranges;  // up to date: the differing sectors
    bool header_differs = false;             // up to date: the D88 image's header
};

enum class FileState {
    absent,
    held,        // read as far as needed: its size and first bytes
    unreadable,  // present, but it cannot be read: see `problem`
};

struct FileReport {
    const char* name = nullptr;
    FileState state = FileState::absent;
    std::uint64_t size = 0;
    std::string problem;
};

struct ImageReport {
    FileReport file;
    Check structure;
    std::optional<Check> agreement;  // the raw and the D88 image
    std::optional<Check> fill;       // the D88 image: records 96-639
    Check up_to_date;
    std::vector<Fault> warnings;  // the first kListedFaults
    std::uint64_t warning_count = 0;
    bool write_protected = false;  // the D88 image's flag is 0x10
    // Of the tool's size, its payload as a reader finds it differs from the
    // one the inputs make: records of zolvane-patch make would carry that.
    bool payload_differs_as_read = false;
    // Where it does: the differing payload bytes as read that the present
    // patch file writes, where records of them would undo its own, and the
    // rest; and the inputs the payload is made from (zolvane.bin,
    // patch.bin) that were written after the image was, by name.
    std::uint64_t patch_written_differences = 0;
    std::uint64_t other_payload_differences = 0;
    std::vector<const char*> newer_inputs;
};

struct Report {
    std::string directory;          // as it was given
    std::string directory_problem;  // why nothing could be checked
    std::array<FileReport, 3> inputs;
    std::array<ImageReport, kImageKinds> images;  // in the registry's order
    std::string patch_failure;                    // the tool's message for a bad patch file
    Result up_to_date = Result::skipped;
    std::string up_to_date_summary;
};

inline constexpr int kStatusPassed = 0;
inline constexpr int kStatusFailed = 1;
inline constexpr int kStatusTrouble = 2;

// What kept the checks from their work, each an error about its file: the
// directory in which nothing can be checked, or else each input and image
// that cannot be read, in the report's order. Each file is named as the
// user would name it (in DIR, "DIR/NAME"), and shown on one line.
std::vector<Diagnostic> report_errors(const Report& report);

// 2 when something could not be read or checked at all (report_errors()
// gives it), else 1 when a check failed, else 0. Warnings do not count.
int exit_status(const Report& report);

// Counts a fault of `check` and fails it; lists the fault that `make` gives
// while fewer than `listed` are listed. `make` is called only then.
template <typename Make>
void add_fault(Check& check, Make make, std::size_t listed = kListedFaults) {
    check.result = Result::failed;
    ++check.fault_count;
    if (check.faults.size() < listed) check.faults.push_back(make());
}

}  // namespace zolvane
