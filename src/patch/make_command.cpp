#include "patch/make_command.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <span>

#include "convert/patch_file.hpp"
#include "convert/patch_writes.hpp"
#include "io/file_names.hpp"
#include "io/file_time.hpp"
#include "io/input_file.hpp"
#include "io/replace_file.hpp"
#include "io/same_file.hpp"
#include "io/standard_output.hpp"
#include "io/stream_files.hpp"
#include "media/image_formats.hpp"
#include "patch/diagnostic_line.hpp"
#include "patch/image_recognition.hpp"
#include "patch/inputs.hpp"
#include "patch/make_report.hpp"
#include "patch/say.hpp"
#include "pipeline/pipeline.hpp"
#include "records/found_records.hpp"
#include "records/inputs_made.hpp"
#include "records/patch_file_lock.hpp"
#include "records/patch_undoing.hpp"
#include "records/payload_records.hpp"
#include "screen/read_view.hpp"
#include "screen/view_error_words.hpp"
#include "words/cannot_open.hpp"
#include "words/printed.hpp"
#include "words/shown_name.hpp"

namespace zolvane {

namespace {

constexpr int kNothingMade = 2;

// An input open for reading and which file it is.
struct Input {
    const char* name;
    std::FILE* file = nullptr;
    FileId id;
};

// The open inputs, closed whatever way the run ends.
struct Inputs {
    Input program{kProgramFileName, nullptr, {}};
    Input patch{kPatchFileName, nullptr, {}};
    Input loader{kLoaderFileName, nullptr, {}};
    Input image{"", nullptr, {}};
    Inputs() = default;
    Inputs(const Inputs&) = delete;
    Inputs& operator=(const Inputs&) = delete;
    ~Inputs() {
        for (Input* input : {&program, &patch, &loader, &image}) {
            if (input->file != nullptr) std::fclose(input->file);  // read only
        }
    }
};

// What the run holds of its files once they are taken.
struct TakenFiles {
    bool whole = false;             // patch.bin written whole for >> patch.bin
    std::int64_t output_size = -1;  // standard output's end as the lock found it
};

// A line's only variable words are names (of IMAGE, of FILE): shown as the
// verifier shows names, on one line and in UTF-8.
int fail(const std::string& line) {
    say("%s\n", shown_name(line).c_str());
    return kNothingMade;
}

// Opens `input`; why it cannot be read, if it cannot.
std::optional<std::string> open_input(Input& input) {
    const OpenedForReading opened = open_for_reading(input.name, kPatcherInputTypes);
    if (opened.outcome == InputOutcome::wrong_type) {
        return printed("%s is not a regular file", input.name);
    }
    if (opened.outcome == InputOutcome::cannot_open) {
        return cannot_open_words(input.name, opened.reason);
    }
    input.file = opened.stream;
    input.id = opened.file.id;
    return std::nullopt;
}

// The longest view of the screen make reads: its 26 lines take a few
// kilobytes, with room for the blanks an editor may leave.
constexpr std::size_t kLargestView = std::size_t{64} * 1024;

// Room for the largest image and a byte more, which tells a longer file.
using ImageRoom = std::array<std::uint8_t, kLargestImage + 1>;

// Whether standard output is the file `input` is.
bool standard_output_is(const Input& input) {
    FileId out;
    return inspect_stream(1, out) && same_file(out, input.id);
}

// Why standard output will not take the records, if it will not.
std::optional<std::string> standard_output_refusal(const Inputs& inputs, bool fresh) {
    FileId out;
    if (!inspect_stream(1, out)) {
        return std::string("cannot tell which file standard output is; use -o FILE");
    }
    for (const Input* input : {&inputs.program, &inputs.loader, &inputs.image}) {
        if (same_file(out, input->id)) {
            return printed("standard output is the same file as %s; nothing is written to it",
                           input->name);
        }
    }
    // The records of --fresh make a patch file alone: after the present
    // records they would leave those in force.
    if (same_file(out, inputs.patch.id) && fresh) {
        return std::string(
            "standard output is patch.bin, and the records of --fresh make a patch file alone, "
            "not more records for it; nothing is written into it: use -o FILE");
    }
    if (same_file(out, inputs.patch.id) && !standard_output_appends()) {
        // Opened with >, the file was cut before the run could see it:
        // what the user needs is their records back.
        if (standard_output_size() == 0) {
            return std::string(
                "patch.bin was emptied by the shell's `>` before zolvane-patch started; restore "
                "it from your copy or version control, and use `>>` or `-o patch.bin`");
        }
        return std::string(
            "standard output is patch.bin, which the shell emptied or opened before "
            "zolvane-patch started; nothing is written into it: append with >> patch.bin, or use "
            "-o patch.bin");
    }
    return std::nullopt;
}

// The standard streams against the run's files: the inputs, each as the
// open file tells it once open, else as its name leads now, and FILE of -o
// as its name leads.
WatchedStreams streams_against(const Inputs& inputs, const MakeRequest& request) {
    WatchedStreams streams = watch_standard_streams();
    for (const Input* input : {&inputs.program, &inputs.patch, &inputs.loader, &inputs.image}) {
        note_run_file(streams, input->file != nullptr ? input->id : identity_of_name(input->name),
                      shown_name(input->name));
    }
    if (!request.output.empty()) {
        note_run_file(streams, identity_of_name(request.output.c_str()),
                      shown_name(request.output));
    }
    return streams;
}

// Standard error that is one of the run's files, or may be one, takes
// nothing, nor with -o does standard output (the records on standard
// output are judged by standard_output_refusal()). Said on the other
// stream where that one is safe, and the run stops.
std::optional<int> standard_stream_refused(const Inputs& inputs, const MakeRequest& request) {
    const WatchedStreams streams = streams_against(inputs, request);
    const std::optional<StreamRefusal> refusal =
        request.output.empty() ? standard_error_refusal(streams) : stream_refusal(streams);
    if (!refusal) return std::nullopt;
    say_refusal(*refusal, kSaidBy);
    return kNothingMade;
}

// Whether something that is no regular file stands at `name`, links
// followed, though it cannot be opened (a socket, a terminal that is not
// this process's): the new file renamed over it would take its place.
bool stands_but_not_regular(const std::string& name) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(name, error);
    return !error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status);
}

// The refusal of a FILE of -o that `links` names lead to.
std::string several_names_refusal(const std::string& output, std::uint64_t links) {
    return printed(
        "%s is one file of %llu names (hard links), which a new file renamed over it would "
        "part; it is left as it is: write to a file of one name, and copy it over",
        output.c_str(), static_cast<unsigned long long>(links));
}

// Why FILE of -o will not take the patch file, if it will not: it is one of
// the inputs that are not the patch file, or no regular file at all (the
// new file renamed over a device or a FIFO would put it out of the system's
// reach, and a FIFO is not waited on).
std::optional<std::string> output_file_refusal(const Inputs& inputs, const std::string& output) {
    const OpenedForReading existing = open_for_reading(output.c_str(), InputTypes::regular_files);
    if (existing.outcome == InputOutcome::wrong_type ||
        (existing.outcome == InputOutcome::cannot_open && stands_but_not_regular(output))) {
        return printed("%s is not a regular file; it is left as it is", output.c_str());
    }
    if (existing.untold) return printed("cannot tell which file %s is", output.c_str());
    if (existing.outcome == InputOutcome::cannot_open) return std::nullopt;  // a new file
    std::fclose(existing.stream);                                            // read only
    for (const Input* input : {&inputs.program, &inputs.loader, &inputs.image}) {
        if (!same_file(existing.file.id, input->id)) continue;
        if (output == input->name) {
            return printed("%s is an input of this run; it is left as it is", output.c_str());
        }
        return printed("%s is the same file as %s; it is left as it is", output.c_str(),
                       input->name);
    }
    // A new file renamed over one name of several would leave the others
    // with the file as it was: what is written in place is not whole until
    // it is, so such a file is not written at all.
    if (existing.file.links > 1) return several_names_refusal(output, existing.file.links);
    return std::nullopt;
}

// The whole patch file into `target` (FILE of -o, or patch.bin for
// >> patch.bin): the first `kept` bytes of the present one (none with
// --fresh), then `records`.
bool write_patch_file(const std::string& target, bool fresh, Input& patch, std::uint64_t kept,
                      std::span<const std::uint8_t> records) {
    Replacement replacement;
    if (!start_replacement(target, replacement)) return false;
    bool written = true;
    if (!fresh) {
        written = std::fseek(patch.file, 0, SEEK_SET) == 0 &&
                  copy_into_replacement(replacement, patch.file, kept);
    }
    written = written && write_replacement(replacement, records);
    // Closed before the rename where the system replaces no file that is
    // open; elsewhere its lock is held through the rename.
    if (!kLockHeldThroughRename && patch.file != nullptr) {
        std::fclose(patch.file);  // read only
        patch.file = nullptr;
    }
    if (!written) {
        abandon_replacement(replacement);
        return false;
    }
    return finish_replacement(replacement);
}

// Takes the lock of the patch file, where there is one (--fresh goes on
// without it), before the first read of it; why the run cannot go on, if it
// cannot. A run whose standard output is patch.bin opened to append writes
// the whole file as -o patch.bin does (`whole`), a new file renamed over
// it, so that a run killed half way leaves no part of a record: also where
// another run replaced patch.bin while this one waited, as standard output
// then takes nothing. Where the system replaces no open file (Windows), or
// patch.bin has several names, which the rename would part, the records
// are appended in place. A run appending whose standard output is, once it
// has the lock, no longer the file that name gives, or no file any name
// gives, would append to a file nobody reads.
std::optional<std::string> patch_lock_refusal(Input& patch, bool to_standard_output, bool fresh,
                                              bool& whole) {
    whole = false;
    if (patch.file == nullptr) return std::nullopt;
    const bool appending = to_standard_output && standard_output_is(patch);
    int reason = 0;
    switch (lock_patch_file(patch.name, kPatcherInputTypes, patch.file, patch.id, reason)) {
        case PatchLock::locked:
            break;
        case PatchLock::cannot_lock:
            return printed("cannot lock %s against other runs of zolvane-patch", patch.name);
        case PatchLock::cannot_open:
            if (reason != 0) {
                return cannot_open_words(patch.name, reason);
            }
            return printed("cannot open %s for reading", patch.name);
    }
    FileFacts locked;
    if (appending && !fresh && kOpenFileReplaceable && standard_output_appends() &&
        inspect_descriptor(descriptor_of(patch.file), locked) && locked.links == 1) {
        whole = true;
        return std::nullopt;
    }
    if (appending && !standard_output_is(patch)) {
        return printed(
            "%s was replaced while this run waited for it, and standard output is the file it "
            "replaced, which nobody reads; nothing is written: run it again",
            patch.name);
    }
    if (to_standard_output && standard_output_unlinked()) {
        return printed(
            "standard output is a file that no name leads to any more, as a %s that another run "
            "replaced after the shell opened it is; nothing is written: run it again",
            patch.name);
    }
    if (to_standard_output && standard_output_name_leads_elsewhere()) {
        return printed(
            "standard output is a file that the name it was opened by no longer leads to, as a "
            "%s of two names that another run replaced after the shell opened it is; nothing is "
            "written: run it again",
            patch.name);
    }
    return std::nullopt;
}

// Whether -o FILE is written whole when there is nothing new to add: unless
// it is patch.bin itself, which then stays untouched; always with --fresh,
// whose FILE is the whole patch.
bool written_without_records(const MakeRequest& request, const Input& patch) {
    if (request.output.empty()) return false;
    return request.fresh || !same_file(identity_of_name(request.output.c_str()), patch.id);
}

// The records where the run puts them, once they are known: appended to
// standard output from `output_size` on, or into -o FILE after the first
// `kept` bytes of the present patch file; why they are not, if they are not.
std::optional<std::string> write_records(const MakeRequest& request, Inputs& inputs,
                                         std::uint64_t kept, const TakenFiles& taken,
                                         const PayloadRecords& records) {
    const bool to_standard_output = request.output.empty();
    const std::span<const std::uint8_t> bytes = std::span(records.bytes).first(records.size);
    if (records.records == 0 && !written_without_records(request, inputs.patch)) {
        return std::nullopt;
    }
    if (taken.whole) {
        if (write_patch_file(kPatchFileName, false, inputs.patch, kept, bytes)) return std::nullopt;
        return printed("cannot write %s", kPatchFileName);
    }
    const bool written =
        to_standard_output
            ? (set_binary_mode(stdout), write_standard_output(bytes, taken.output_size))
            : write_patch_file(request.output, request.fresh, inputs.patch, kept, bytes);
    if (written) return std::nullopt;
    return printed("cannot write %s",
                   to_standard_output ? "standard output" : request.output.c_str());
}

// The line that ends the run, should the pipeline have stopped, in the
// words of the tool where it says them.
std::optional<std::string> stopped_words(const PipelineResult& result) {
    const char* name = file_name_of(result.input);
    switch (result.step) {
        case PipelineStep::made:
            return std::nullopt;
        case PipelineStep::reading:
            return printed("cannot read %s", name);
        case PipelineStep::record_does_not_fit:
        case PipelineStep::record_cut_short:
            break;
    }
    return bad_record_line(result);
}

// The inputs that the payload is made from and that were written after
// IMAGE or TEXT was, in their order: "zolvane.bin and patch.bin"; empty
// for none, or where the system tells no times.
std::string newer_inputs(const Inputs& inputs) {
    std::int64_t image = 0;
    if (!last_written(inputs.image.file, image)) return {};
    std::string names;
    for (const Input* input : {&inputs.program, &inputs.patch}) {
        std::int64_t written = 0;
        if (!last_written(input->file, written) || written <= image) continue;
        names += (names.empty() ? "" : " and ") + std::string(input->name);
    }
    return names;
}

// Takes the request's files: judges the standard streams against them as
// their names lead, opens the inputs, locks the patch file, and judges the
// streams again as the open files tell. Its status, if the run stops.
std::optional<int> take_files(const MakeRequest& request, Inputs& inputs, TakenFiles& taken) {
    // Before the first word: the files as their names lead now.
    if (const std::optional<int> status = standard_stream_refused(inputs, request)) return status;
    const bool to_standard_output = request.output.empty();
    if (to_standard_output && request.output_was_closed) {
        return fail(
            "standard output is closed, so the records would reach nothing; "
            "redirect it or use -o FILE");
    }
    if (to_standard_output && standard_output_is_terminal()) {
        return fail("will not write binary records to a terminal; redirect it or use -o FILE");
    }

    for (Input* input : {&inputs.program, &inputs.loader, &inputs.image}) {
        if (const std::optional<std::string> why = open_input(*input)) return fail(*why);
    }
    // With --fresh the present records are left out: the patch file is
    // looked at only for which file it is, if it is there at all.
    if (const std::optional<std::string> why = open_input(inputs.patch); why && !request.fresh) {
        return fail(*why);
    }
    if (const std::optional<std::string> refusal =
            patch_lock_refusal(inputs.patch, to_standard_output, request.fresh, taken.whole)) {
        return fail(*refusal);
    }
    // Once open and locked, as the open files tell.
    if (const std::optional<int> status = standard_stream_refused(inputs, request)) return status;
    // Where a failed append is cut back to: the end as the lock found it,
    // with what the runs before this one appended.
    taken.output_size = to_standard_output ? standard_output_size() : -1;
    return std::nullopt;
}

// IMAGE or TEXT as read, and which image it is.
struct GivenFile {
    std::span<const std::uint8_t> bytes;
    std::optional<ImageKind> kind;  // none for TEXT
};

// Reads IMAGE or TEXT whole and recognises an image by its name and size;
// then judges where the records go. Its status, if the run stops.
std::optional<int> read_given(const MakeRequest& request, const Inputs& inputs, GivenFile& given) {
    static ImageRoom room;
    const std::size_t size = std::fread(room.data(), 1, room.size(), inputs.image.file);
    if (std::ferror(inputs.image.file) != 0) {
        return fail(printed("cannot read %s", request.image.c_str()));
    }
    given.bytes = std::span(room).first(size);
    if (request.view) {
        if (size > kLargestView) {
            return fail(printed("%s is longer than %zu bytes, more than any view of the screen",
                                request.image.c_str(), kLargestView));
        }
    } else {
        if (size > kLargestImage) {
            return fail(printed("%s is longer than %zu bytes, more than any image holds",
                                request.image.c_str(), kLargestImage));
        }
        given.kind = recognise_image(request.image, size);
        if (!given.kind) {
            return fail(printed("cannot tell which image %s is (%zu bytes): name it %s",
                                request.image.c_str(), size, image_endings(" or ").c_str()));
        }
        if (const std::optional<std::string> why = size_refusal(request.image, *given.kind, size)) {
            return fail(*why);
        }
    }
    const std::optional<std::string> refusal = request.output.empty()
                                                   ? standard_output_refusal(inputs, request.fresh)
                                                   : output_file_refusal(inputs, request.output);
    if (refusal) return fail(*refusal);
    return std::nullopt;
}

// Makes what the inputs make: the program image patched and, for IMAGE,
// the image of its kind; with --fresh there is no patch, and the screen is
// finished with no record laid over it. Its status, if a step stopped.
std::optional<int> make_program_image(const MakeRequest& request, const Inputs& inputs,
                                      const GivenFile& given, InputsMade& made) {
    const OpenedInputs opened = {inputs.program.file, request.fresh ? nullptr : inputs.patch.file,
                                 inputs.loader.file};
    if (const std::optional<std::string> why =
            stopped_words(make_from_inputs(opened, given.kind, made))) {
        return fail(*why);
    }
    return std::nullopt;
}

// The screen TEXT shows, over `base`, the one the inputs make: a fault in it
// stops the run before anything is said of the patch file.
std::optional<int> read_text(const MakeRequest& request, const GivenFile& given,
                             const FinishedScreen& base, ViewRead& text) {
    text = read_view(given.bytes, *request.view, base);
    if (text.error) return fail(request.image + ": error: " + view_error_words(*text.error));
    return std::nullopt;
}

// Where the tool stops reading the present patch file, `end`: at its end,
// or before a last record cut inside its first field, after which records
// appended would be read from the wrong bytes. -o leaves that end out;
// standard output that is patch.bin is refused, any other warned. Its
// status, if the run stops.
std::optional<int> records_end_refused(const MakeRequest& request, const Inputs& inputs,
                                       const TakenFiles& taken, const RecordsEnd& end) {
    const bool ends_in_a_record =
        end.ended == PatchEnd::in_length || end.ended == PatchEnd::after_zero_length;
    if (!ends_in_a_record || !request.output.empty()) return std::nullopt;
    const std::string why = printed(
        "ends inside a record's first field at byte %llu, so records appended to it would "
        "be read from the wrong bytes",
        static_cast<unsigned long long>(end.offset));
    if (taken.whole || standard_output_is(inputs.patch)) {
        return fail(std::string(kPatchFileName) + " " + why +
                    "; nothing is written into it: use -o patch.bin, which leaves that end out");
    }
    say_diagnostic(
        {kPatchFileName, Severity::warning, "it " + why + "; -o patch.bin leaves that end out"});
    return std::nullopt;
}

// Refuses records that would undo the present patch file's: made over its
// records, without --undo, from an image (or a screen printed from images)
// older than an input the payload is made from, at bytes that the patch
// file writes. Its status, if it refuses.
std::optional<int> undoing_refused(const MakeRequest& request, const Inputs& inputs,
                                   const PatchWrites& writes, const FoundRecords& payload) {
    if (request.fresh || request.undo || payload.records.records == 0 ||
        inputs.patch.file == nullptr) {
        return std::nullopt;
    }
    // Most runs stop at the first question, the cheaper: an image written
    // after the inputs undoes nothing.
    const std::string newer = newer_inputs(inputs);
    if (newer.empty()) return std::nullopt;
    if (undone_bytes(payload.base, payload.wanted, writes) == 0) return std::nullopt;
    static Payload undone;
    static Payload other;
    const PatchUndoing split =
        split_by_patch_writes(payload.base, payload.wanted, writes, undone, other);
    const std::string shown = shown_name(request.image);
    say("%s is older than %s: records made from it would undo those of %s at %s, in %s\n",
        shown.c_str(), newer.c_str(), kPatchFileName, counted(split.undone, "payload byte").c_str(),
        changed_words(payload.base, undone).c_str());
    if (split.elsewhere > 0) {
        say("%s also differs at %s that %s does not write, in %s\n", shown.c_str(),
            counted(split.elsewhere, "payload byte").c_str(), kPatchFileName,
            changed_words(payload.base, other).c_str());
    }
    const char* then = nullptr;
    if (request.view) {
        then = split.elsewhere > 0 ? ", print the screen again and make the other changes again "
                                     "in it"
                                   : " and print the screen again";
    } else {
        then =
            split.elsewhere > 0 ? " and make the other changes again in the image it writes" : "";
    }
    say("run zolvane-images first%s, or give --undo if undoing them is meant; nothing is "
        "written\n",
        then);
    return kNothingMade;
}

}  // namespace

int make_patch_records(const MakeRequest& request) {
    Inputs inputs;
    inputs.image.name = request.image.c_str();
    TakenFiles taken;
    if (const std::optional<int> status = take_files(request, inputs, taken)) return *status;
    GivenFile given;
    if (const std::optional<int> status = read_given(request, inputs, given)) return *status;
    static InputsMade made;
    if (const std::optional<int> status = make_program_image(request, inputs, given, made)) {
        return *status;
    }

    static FoundRecords screen;
    static ImageRecords image;
    if (request.view) {
        static FinishedScreen base;
        static ViewRead text;
        std::ranges::copy(
            std::span(made.program).subspan<kTextScreenImageOffset, kTextScreenSize>(),
            base.begin());
        if (const std::optional<int> status = read_text(request, given, base, text)) {
            return *status;
        }
        if (const std::optional<int> status =
                records_end_refused(request, inputs, taken, made.records_end)) {
            return *status;
        }
        find_screen_records(base, text.screen, screen);
    } else {
        if (const std::optional<int> status =
                records_end_refused(request, inputs, taken, made.records_end)) {
            return *status;
        }
        find_image_records(*given.kind, given.bytes, image_of(made.images, *given.kind), image);
    }
    const FoundRecords& found = request.view ? screen : image.payload;

    if (const std::optional<int> status = undoing_refused(request, inputs, made.writes, found)) {
        return *status;
    }
    if (const std::optional<std::string> why =
            write_records(request, inputs, made.records_end.offset, taken, found.records)) {
        return fail(*why);
    }
    const std::string shown = shown_name(request.image);
    if (request.view) return report_screen_made(shown.c_str(), screen);
    return report_made(shown.c_str(), *given.kind, given.bytes.size(), image);
}

}  // namespace zolvane
