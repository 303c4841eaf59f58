#include "checks/check_directory.hpp"

#include <array>
#include <string_view>
#include <system_error>

#include "checks/agreement.hpp"
#include "checks/d88_checks.hpp"
#include "checks/held_file.hpp"
#include "checks/pipeline_words.hpp"
#include "checks/raw_checks.hpp"
#include "checks/tape_checks.hpp"
#include "checks/up_to_date.hpp"
#include "io/file_names.hpp"
#include "io/messages.hpp"
#include "io/same_file.hpp"
#include "media/image_kind.hpp"
#include "words/printed.hpp"

namespace zolvane {

namespace {

constexpr std::array<const char*, 3> kInputNames = {kProgramFileName, kPatchFileName,
                                                    kLoaderFileName};

constexpr std::size_t kTape = static_cast<std::size_t>(ImageKind::tape);
constexpr std::size_t kRaw = static_cast<std::size_t>(ImageKind::raw);
constexpr std::size_t kD88 = static_cast<std::size_t>(ImageKind::d88);

using HeldImages = std::array<HeldFile, 3>;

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

template <std::size_t N>
std::span<const std::uint8_t, N> whole(const HeldFile& file) {
    return std::span<const std::uint8_t, N>(file.bytes.data(), N);
}

// `warnings`: the tape image's, found while it was open.
void check_each_image(const HeldImages& held, Check warnings, Report& report) {
    if (held[kTape].report.state == FileState::held) {
        ImageReport& tape = report.images[kTape];
        tape.structure = check_tape_structure(held[kTape].bytes, held[kTape].report.size);
        tape.warnings = std::move(warnings.faults);
        tape.warning_count = warnings.fault_count;
    }
    if (held[kRaw].report.state == FileState::held) {
        report.images[kRaw].structure =
            check_raw_structure(held[kRaw].bytes, held[kRaw].report.size);
    }
    if (held[kD88].report.state == FileState::held) {
        D88Structure d88 = check_d88_structure(held[kD88].bytes, held[kD88].report.size);
        report.images[kD88].structure = std::move(d88.check);
        report.images[kD88].write_protected = d88.write_protected;
    }
}

void check_agreement(const HeldImages& held, Report& report) {
    if (held[kRaw].report.state == FileState::held) {
        Check& agreement = report.images[kRaw].agreement.emplace();
        if (!of_right_size(held, kRaw)) {
            agreement = skipped(printed("the file is not %zu bytes long", kRawDiskSize));
        } else if (!of_right_size(held, kTape)) {
            agreement = skipped(why_not_compared(held, kTape));
        } else {
            agreement = raw_agrees_with_tape(whole<kRawDiskSize>(held[kRaw]),
                                             whole<kTapeImageSize>(held[kTape]));
        }
        agreement.with = kTapeFileName;
    }
    if (held[kD88].report.state == FileState::held) {
        ImageReport& d88 = report.images[kD88];
        if (!of_right_size(held, kD88)) {
            const std::string why = printed("the file is not %zu bytes long", kD88ImageSize);
            d88.agreement = skipped(why);
            d88.agreement->with = kRawDiskFileName;
            d88.fill = skipped(why);
            return;
        }
        const auto image = whole<kD88ImageSize>(held[kD88]);
        d88.fill = check_d88_fill(image);
        if (of_right_size(held, kRaw)) {
            d88.agreement = d88_agrees_with_raw(image, whole<kRawDiskSize>(held[kRaw]));
        } else if (of_right_size(held, kTape)) {
            d88.agreement = d88_agrees_with_tape(image, whole<kTapeImageSize>(held[kTape]));
        } else {
            d88.agreement =
                skipped(why_not_compared(held, kRaw) + ", and " + why_not_compared(held, kTape));
            d88.agreement->with = kRawDiskFileName;
        }
    }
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
std::string make_from_inputs(const std::array<OpenedFile, 3>& inputs, Report& report,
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
        const PipelineResult result = make_images(provider_of(opened), made);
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
std::string clash_of_files(const std::array<OpenedFile, 3>& inputs,
                           const std::array<OpenedFile, 3>& images) {
    std::array<char, kMessageLineSize> line{};
    for (std::size_t i = 0; i < images.size(); ++i) {
        if (images[i].stream == nullptr) continue;
        const OpenedFile* clash = nullptr;
        for (const OpenedFile& input : inputs) {
            if (clash == nullptr && same_file(images[i].id, input.id)) clash = &input;
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (clash == nullptr && same_file(images[i].id, images[j].id)) clash = &images[j];
        }
        if (clash != nullptr) {
            format_same_file(line, images[i].report.name, clash->report.name);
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

}  // namespace

Report check_directory(const std::filesystem::path& dir, const std::string& shown) {
    Report report;
    report.directory = shown;
    for (std::size_t i = 0; i < report.inputs.size(); ++i) report.inputs[i].name = kInputNames[i];
    for (std::size_t i = 0; i < report.images.size(); ++i) {
        report.images[i].file.name = kImageFormats[i].file_name;
    }

    report.directory_problem = directory_problem(dir);
    if (!report.directory_problem.empty()) return report;
    // Each file is judged as it is once open, and read from that open file.
    std::array<OpenedFile, 3> images;
    std::array<OpenedFile, 3> inputs;
    const auto close_all = [&] {
        for (OpenedFile& file : images) close_checked(file);
        for (OpenedFile& file : inputs) close_checked(file);
    };
    bool any = false;
    for (std::size_t i = 0; i < images.size(); ++i) {
        images[i] = open_checked(dir, kImageFormats[i].file_name);
        any = any || images[i].report.state != FileState::absent;
    }
    if (!any) {
        report.directory_problem =
            printed("no %s, %s or %s in it", kTapeFileName, kRawDiskFileName, kD88FileName);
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
    static TapeImage tape_room;
    static RawDisk raw_room;
    static D88Image d88_room;
    const std::array<std::span<std::uint8_t>, 3> rooms = {tape_room, raw_room, d88_room};
    HeldImages held;
    for (std::size_t i = 0; i < held.size(); ++i) held[i] = hold_opened(images[i], rooms[i]);
    // The tape's warnings look at the whole file, past the bytes held too.
    std::optional<Check> warnings;
    if (held[kTape].report.state == FileState::held) {
        warnings = tape_warnings(held[kTape].bytes, held[kTape].report.size, images[kTape].stream);
        if (!warnings) {
            held[kTape].report.state = FileState::unreadable;
            held[kTape].report.problem = "cannot read it";
            held[kTape].bytes = {};
        }
    }
    close_all();
    for (std::size_t i = 0; i < held.size(); ++i) {
        report.images[i].file = held[i].report;
        if (held[i].report.state != FileState::held) report.images[i].structure = skipped({});
    }

    check_up_to_date(held, made, why, clash, report);
    check_each_image(held, warnings ? std::move(*warnings) : Check{}, report);
    check_agreement(held, report);
    return report;
}

}  // namespace zolvane
