#include "checks/check_directory.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string_view>
#include <system_error>

#include "checks/agreement.hpp"
#include "checks/held_file.hpp"
#include "checks/input_unreadable.hpp"
#include "checks/own_checks.hpp"
#include "checks/structure_checks.hpp"
#include "checks/up_to_date.hpp"
#include "convert/patch_writes.hpp"
#include "io/file_names.hpp"
#include "io/file_time.hpp"
#include "io/same_file.hpp"
#include "media/image_formats.hpp"
#include "pipeline/record_lines.hpp"
#include "pipeline/same_file_line.hpp"
#include "words/printed.hpp"

namespace zolvane {

namespace {

constexpr std::array<const char*, 3> kInputNames = {kProgramFileName, kPatchFileName,
                                                    kLoaderFileName};

using HeldImages = std::array<HeldFile, kImageKinds>;

// Where the room for each image file starts in one room for all, one
// after another; the last entry is the whole room's size.
constexpr std::array<std::size_t, kImageKinds + 1> kRoomStarts = [] {
    std::array<std::size_t, kImageKinds + 1> starts{};
    for (std::size_t i = 0; i < kImageKinds; ++i) {
        starts[i + 1] = starts[i] + kImageFormats[i].size;
    }
    return starts;
}();

constexpr std::size_t index_of(ImageKind kind) {
    return static_cast<std::size_t>(kind);
}

Check skipped(std::string why) {
    Check check;
    check.result = Result::skipped;
    check.summary = std::move(why);
    return check;
}

bool of_right_size(const HeldImages& held, std::size_t i) {
    return held[i].report.state == FileState::held && held[i].report.size == kImageFormats[i].size;
}

// Why image `i` cannot be compared with another.
std::string why_not_compared(const HeldImages& held, std::size_t i) {
    const char* name = kImageFormats[i].file_name;
    switch (held[i].report.state) {
        case FileState::absent:
            return printed("no %s", name);
        case FileState::unreadable:
            return printed("%s cannot be read", name);
        case FileState::held:
            break;
    }
    return printed("%s is not %zu bytes long", name, kImageFormats[i].size);
}

// The bytes of image `i`, of its format's size.
std::span<const std::uint8_t> whole(const HeldImages& held, std::size_t i) {
    return {held[i].bytes.data(), kImageFormats[i].size};
}

// `warnings`: each image's, found while it was open.
void check_each_image(const HeldImages& held, std::array<Check, kImageKinds> warnings,
                      Report& report) {
    for (std::size_t i = 0; i < kImageKinds; ++i) {
        if (held[i].report.state != FileState::held) continue;
        ImageReport& image = report.images[i];
        ImageStructure structure =
            check_structure(kImageFormats[i].kind, held[i].bytes, held[i].report.size);
        image.structure = std::move(structure.check);
        image.write_protected = structure.users_value;
        image.warnings = std::move(warnings[i].faults);
        image.warning_count = warnings[i].fault_count;
    }
}

// Image `i` against the images its format names, the first of them there
// of its size, and its empty sectors.
void check_agreement(const HeldImages& held, std::size_t i, Report& report) {
    const ImageFormat& format = kImageFormats[i];
    ImageReport& image = report.images[i];
    const bool fills = holds_empty_sectors(format.kind);
    const bool agrees = !format.agrees_with.empty();
    if (held[i].report.state != FileState::held || (!fills && !agrees)) return;
    const char* first_with = agrees ? image_format(format.agrees_with[0]).file_name : nullptr;
    if (!of_right_size(held, i)) {
        const std::string why = printed("the file is not %zu bytes long", format.size);
        if (agrees) {
            image.agreement = skipped(why);
            image.agreement->with = first_with;
        }
        if (fills) image.fill = skipped(why);
        return;
    }
    if (fills) image.fill = check_empty_sectors(format.kind, whole(held, i));
    if (!agrees) return;
    std::string why;
    for (const ImageKind other : format.agrees_with) {
        const std::size_t j = index_of(other);
        if (of_right_size(held, j)) {
            image.agreement = images_agree(format.kind, whole(held, i), other, whole(held, j));
            return;
        }
        why += (why.empty() ? "" : ", and ") + why_not_compared(held, j);
    }
    image.agreement = skipped(why);
    image.agreement->with = first_with;
}

// "a", "a or b", "a, b or c"
std::string either(const std::vector<const char*>& names) {
    std::string words;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) words += i + 1 == names.size() ? " or " : ", ";
        words += names[i];
    }
    return words;
}

// Makes the images from the opened inputs in `made`, where they are all
// there, and gives why not where they are not (or sets the patch failure).
std::string make_from_inputs(const std::array<FileToCheck, 3>& inputs, Report& report,
                             PipelineImages& made) {
    std::vector<const char*> absent;
    std::vector<const char*> unreadable;
    for (const FileReport& input : report.inputs) {
        if (input.state == FileState::absent) absent.push_back(input.name);
        if (input.state == FileState::unreadable) unreadable.push_back(input.name);
    }
    std::string why;
    if (!absent.empty()) {
        why = "no " + either(absent);
    } else if (!unreadable.empty()) {
        why = either(unreadable) + " cannot be read";
    }

    if (why.empty()) {
        OpenedInputs opened = {inputs[0].stream, inputs[1].stream, inputs[2].stream};
        const PipelineResult result = make_images(opened, made);
        if (input_unreadable(result)) {
            const char* file = file_name_of(result.input);
            for (FileReport& input : report.inputs) {
                // By their characters: two copies of a name need not share an address.
                if (std::string_view(input.name) == file) {
                    input.state = FileState::unreadable;
                    input.problem = kInputUnreadable;
                }
            }
            why = printed("%s cannot be read", file);
        } else {
            report.patch_failure = bad_record_line(result);
        }
    }
    return why;
}

// What the tool would refuse here, as it says it, or nothing: an image that
// is the same file as an input or an image written before it, which the
// tool would write onto (its first such clash, in the order it opens them).
std::string clash_of_files(const std::array<FileToCheck, 3>& inputs,
                           const std::array<FileToCheck, kImageKinds>& images) {
    std::array<FileId, 3 + kImageKinds> run_files{};  // in the order the tool takes them
    std::ranges::transform(inputs, run_files.begin(), &FileToCheck::id);
    std::ranges::transform(images, run_files.begin() + inputs.size(), &FileToCheck::id);
    for (std::size_t i = 0; i < images.size(); ++i) {
        if (images[i].stream == nullptr) continue;
        const std::optional<std::size_t> onto =
            written_onto(images[i].id, std::span(run_files).first(inputs.size() + i));
        if (onto) {
            const FileToCheck& other =
                *onto < inputs.size() ? inputs[*onto] : images[*onto - inputs.size()];
            MessageLine line{};
            format_same_file(line, images[i].report.name, other.report.name);
            return line.data();
        }
    }
    return {};
}

// Each image held against the one its inputs make, unless `why` says why
// not.
void check_up_to_date(const HeldImages& held, const PipelineImages& made, const std::string& why,
                      const std::string& clash, Report& report) {
    report.up_to_date = Result::passed;
    for (std::size_t i = 0; i < held.size(); ++i) {
        if (held[i].report.state != FileState::held) continue;
        Check& check = report.images[i].up_to_date;
        if (!why.empty()) {
            check = skipped(why);
        } else if (!report.patch_failure.empty()) {
            check.result = Result::failed;
            check.summary =
                printed("the inputs make no image, %s holds a bad record", kPatchFileName);
        } else if (!clash.empty()) {
            check.result = Result::failed;
            check.summary = "zolvane-images makes no image here, " + clash;
        } else {
            check = compare_with_made(kImageFormats[i].kind, held[i].bytes, held[i].report.size,
                                      image_of(made.images, kImageFormats[i].kind));
            report.images[i].payload_differs_as_read =
                check.result == Result::failed && of_right_size(held, i) &&
                payload_differs_as_read(kImageFormats[i].kind, held[i].bytes,
                                        image_of(made.images, kImageFormats[i].kind));
        }
        if (check.result == Result::failed) report.up_to_date = Result::failed;
    }
    if (!why.empty()) {
        report.up_to_date = Result::skipped;
        report.up_to_date_summary = why;
    } else if (!report.patch_failure.empty()) {
        report.up_to_date = Result::failed;
        report.up_to_date_summary = report.patch_failure;
    } else if (!clash.empty()) {
        report.up_to_date = Result::failed;
        report.up_to_date_summary = clash;
    }
}

// For each image whose payload differs as a reader finds it, what records
// of the differences would undo: the differing bytes that the present patch
// file writes (the patch file read once more for them, only then), and the
// inputs the payload is made from that were written after the image was.
// All of them still open.
void judge_undoing(const std::array<FileToCheck, kImageKinds>& images,
                   std::array<FileToCheck, 3>& inputs, const HeldImages& held,
                   const PipelineImages& made, Report& report) {
    static PatchReader reader;
    static PatchWrites writes;
    bool read = false;
    FileToCheck& patch = inputs[1];
    for (std::size_t i = 0; i < held.size(); ++i) {
        ImageReport& image = report.images[i];
        if (!image.payload_differs_as_read) continue;
        if (!read) {
            if (patch.stream == nullptr) return;
            if (std::fseek(patch.stream, 0, SEEK_SET) == 0) {
                read_patch_writes(reader, patch.stream, writes);
            }
            if (std::ferror(patch.stream) != 0 || writes.ended == PatchEnd::read_error) {
                report.inputs[1].state = FileState::unreadable;
                report.inputs[1].problem = kInputUnreadable;
                return;
            }
            read = true;
        }
        count_payload_differences(kImageFormats[i].kind, held[i].bytes,
                                  image_of(made.images, kImageFormats[i].kind), writes.written,
                                  image.patch_written_differences, image.other_payload_differences);
        std::int64_t written = 0;
        if (!last_written(images[i].stream, written)) continue;
        for (std::size_t input = 0; input < 2; ++input) {  // zolvane.bin and patch.bin
            std::int64_t input_written = 0;
            if (last_written(inputs[input].stream, input_written) && input_written > written) {
                image.newer_inputs.push_back(kInputNames[input]);
            }
        }
    }
}

// Why nothing in `dir` can be checked, or nothing: it is no directory, or
// it cannot be searched (a loop of links, no permission).
std::string directory_problem(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(dir, error);
    if (status.type() == fs::file_type::not_found) return "no such directory";
    if (error) return "cannot look it up";
    if (status.type() != fs::file_type::directory) return "not a directory";
    // Looking a name up in it needs the right to search it.
    const fs::file_status searched = fs::status(dir / ".", error);
    if (error || searched.type() != fs::file_type::directory) return "cannot search it";
    return {};
}

// The map of the image read that its record ranks first for the map (the
// D88 image, else the raw one), against `made` where `compared`.
void map_disk(const HeldImages& held, const PipelineImages& made, bool compared,
              std::optional<DiskMap>& map) {
    const ImageFormat* first = nullptr;
    for (std::size_t i = 0; i < held.size(); ++i) {
        const ImageFormat& format = kImageFormats[i];
        if (held[i].report.state != FileState::held || format.map_rank == 0) continue;
        if (first == nullptr || format.map_rank > first->map_rank) first = &format;
    }
    if (first == nullptr) return;
    map = disk_map(first->kind, held[index_of(first->kind)].bytes,
                   compared ? image_of(made.images, first->kind) : std::span<const std::uint8_t>());
}

}  // namespace

Report check_directory(const std::filesystem::path& dir, const std::string& shown,
                       std::optional<DiskMap>* map) {
    Report report;
    report.directory = shown;
    for (std::size_t i = 0; i < report.inputs.size(); ++i) report.inputs[i].name = kInputNames[i];
    for (std::size_t i = 0; i < report.images.size(); ++i) {
        report.images[i].file.name = kImageFormats[i].file_name;
    }

    report.directory_problem = directory_problem(dir);
    if (!report.directory_problem.empty()) return report;
    // Each file is judged as it is once open, and read from that open file.
    std::array<FileToCheck, kImageKinds> images;
    std::array<FileToCheck, 3> inputs;
    const auto close_all = [&] {
        for (FileToCheck& file : images) close_checked(file);
        for (FileToCheck& file : inputs) close_checked(file);
    };
    bool any = false;
    for (std::size_t i = 0; i < images.size(); ++i) {
        images[i] = open_checked(dir, kImageFormats[i].file_name);
        any = any || images[i].report.state != FileState::absent;
    }
    if (!any) {
        std::vector<const char*> names(kImageKinds);
        std::ranges::transform(kImageFormats, names.begin(), &ImageFormat::file_name);
        report.directory_problem = "no " + either(names) + " in it";
        return report;
    }
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        inputs[i] = open_checked(dir, kInputNames[i]);
        report.inputs[i] = inputs[i].report;
    }

    // In static storage, the same for every run: the images that the inputs
    // make (over 240 KB), then room for each image file. Made first, so that
    // each image file, once read, meets its made one while both are still in
    // the processor's cache.
    static PipelineImages made;
    const std::string why = make_from_inputs(inputs, report, made);
    const std::string clash = why.empty() ? clash_of_files(inputs, images) : std::string();
    static std::array<std::uint8_t, kRoomStarts.back()> rooms;
    HeldImages held;
    std::array<Check, kImageKinds> warnings;
    for (std::size_t i = 0; i < held.size(); ++i) {
        held[i] =
            hold_opened(images[i], std::span(rooms).subspan(kRoomStarts[i], kImageFormats[i].size));
    }
    for (std::size_t i = 0; i < held.size(); ++i) {
        const OwnChecks* own = own_checks(kImageFormats[i].kind);
        if (held[i].report.state != FileState::held || own == nullptr || own->warnings == nullptr) {
            continue;
        }
        std::optional<Check> found =
            own->warnings(held[i].bytes, held[i].report.size, images[i].stream);
        if (!found) {
            held[i].report.state = FileState::unreadable;
            held[i].report.problem = "cannot read it";
            held[i].bytes = {};
        } else {
            warnings[i] = std::move(*found);
        }
    }
    for (std::size_t i = 0; i < held.size(); ++i) {
        report.images[i].file = held[i].report;
        if (held[i].report.state != FileState::held) report.images[i].structure = skipped({});
    }

    check_up_to_date(held, made, why, clash, report);
    judge_undoing(images, inputs, held, made, report);
    close_all();
    check_each_image(held, std::move(warnings), report);
    for (std::size_t i = 0; i < held.size(); ++i) check_agreement(held, i, report);
    if (map != nullptr) {
        // Compared where the up-to-date check compared the images.
        const bool compared = why.empty() && report.patch_failure.empty() && clash.empty();
        map_disk(held, made, compared, *map);
    }
    return report;
}

}  // namespace zolvane
