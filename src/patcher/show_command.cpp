#include "patcher/show_command.hpp"

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>

#include "io/input_file.hpp"
#include "io/same_file.hpp"
#include "io/stream_files.hpp"
#include "layout/working_storage.hpp"
#include "patch/patch_listing.hpp"
#include "patcher/diagnostic_line.hpp"
#include "patcher/inputs.hpp"
#include "patcher/say.hpp"
#include "pipeline/record_lines.hpp"
#include "words/cannot_open.hpp"
#include "words/json_writer.hpp"
#include "words/place_words.hpp"
#include "words/printed.hpp"
#include "words/shown_name.hpp"

namespace zolvane {

namespace {

constexpr std::size_t kListedReplacers = 8;

// The version of show's JSON, its "format" member: within one version
// members may be added, none removed or changed in meaning.
constexpr int kShowJsonFormat = 1;

struct Warning {
    const char* kind = "";     // for JSON: what it is about
    std::uint64_t number = 0;  // the record's, from 1; 0 for the file's end
    std::uint64_t offset = 0;  // the record's, or where the file ends
    std::string text;
};

const char* part_name(ImagePart part) {
    switch (part) {
        case ImagePart::header:
            return "header";
        case ImagePart::payload:
            break;
        case ImagePart::screen_attributes:
            return "screen attributes";
        case ImagePart::screen_characters:
            return "screen characters";
    }
    return "payload";
}

std::size_t cell_of(unsigned image_offset) {
    return (image_offset - kTextScreenImageOffset) % kScreenCells;
}

std::string payload_range(unsigned first, unsigned last) {
    const unsigned p = first - static_cast<unsigned>(kImageHeaderSize);
    const unsigned q = last - static_cast<unsigned>(kImageHeaderSize);
    return p == q ? printed("payload 0x%04X", p) : printed("payload 0x%04X-0x%04X", p, q);
}

std::string part_words(const CoveredPart& part) {
    switch (part.part) {
        case ImagePart::header:
            return printed("header, image offsets %u-%u, which no output carries", part.first,
                           part.last);
        case ImagePart::payload:
            return payload_range(part.first, part.last);
        case ImagePart::screen_attributes:
        case ImagePart::screen_characters:
            break;
    }
    return payload_range(part.first, part.last) + ", " + part_name(part.part) + " of " +
           cell_words(cell_of(part.first), cell_of(part.last));
}

std::string record_line(const PatchRecord& record, std::uint64_t number) {
    std::string line =
        printed("record %llu at byte %llu: length %u, ", static_cast<unsigned long long>(number),
                static_cast<unsigned long long>(record.offset), record.length);
    if (record.length == 0)
        return line + printed("address 0x%04X: changes nothing", record.address);
    const unsigned last = record.address + record.length - 1;
    line += last == record.address ? printed("address 0x%04X: ", record.address)
                                   : printed("address 0x%04X-0x%04X: ", record.address, last);
    CoveredPart parts[4];
    const std::size_t count = covered_parts(record.address, record.length, parts);
    for (std::size_t i = 0; i < count; ++i) line += (i == 0 ? "" : "; ") + part_words(parts[i]);
    return line;
}

std::string replacers(const Replacements& replaced) {
    std::string words = replaced.records == 1 ? "record " : "records ";
    for (std::size_t i = 0; i < replaced.records && i < kListedReplacers; ++i) {
        words +=
            printed("%s%llu", i == 0 ? "" : ", ", static_cast<unsigned long long>(replaced.by[i]));
    }
    if (replaced.records > kListedReplacers) {
        words += printed(" and %zu more", replaced.records - kListedReplacers);
    }
    return words;
}

// The warnings of record `number`, into `warnings`; gives how many.
std::size_t record_warnings(const PatchListing& listing, const PatchRecord& record,
                            std::uint64_t number, Warning (&warnings)[2]) {
    const auto at = static_cast<unsigned long long>(record.offset);
    const std::string which =
        printed("record %llu at byte %llu", static_cast<unsigned long long>(number), at);
    if (record.length == 0) {
        warnings[0] = {"length 0", number, record.offset,
                       which + " has length 0: it changes nothing"};
        return 1;
    }
    std::size_t count = 0;
    if (record.address + record.length <= kImageHeaderSize) {
        warnings[count++] = {"header only", number, record.offset,
                             which +
                                 " changes only the header (image offsets 0-6), which no "
                                 "output carries"};
    }
    static Replacements replaced;
    find_replacements(listing, record, number, replaced);
    if (replaced.bytes == record.length) {
        warnings[count++] = {
            "replaced", number, record.offset,
            which + ": every byte of it is replaced by later " + replacers(replaced)};
    } else if (replaced.bytes > 0) {
        warnings[count++] = {"partly replaced", number, record.offset,
                             which +
                                 printed(": %llu of its %u bytes %s replaced by later ",
                                         static_cast<unsigned long long>(replaced.bytes),
                                         record.length, replaced.bytes == 1 ? "is" : "are") +
                                 replacers(replaced)};
    }
    return count;
}

// The warning of how the file ends, if it has one.
bool end_warning(const PatchListing& listing, Warning& warning) {
    const auto end = static_cast<unsigned long long>(listing.end_offset);
    if (listing.end == PatchEnd::in_length) {
        warning = {"ends in a length", 0, listing.end_offset,
                   printed("the file ends inside the length of a record at byte %llu; "
                           "the tool ends there cleanly",
                           end)};
        return true;
    }
    if (listing.end == PatchEnd::after_zero_length) {
        warning = {"ends after a length of 0", 0, listing.end_offset,
                   printed("the file ends right after the length 0 of a record at byte "
                           "%llu; the tool ends there cleanly",
                           end)};
        return true;
    }
    return false;
}

std::string summary_line(const PatchListing& listing) {
    return printed(
        "%llu records, %llu bytes of records; they change %zu payload bytes and %zu "
        "screen cells",
        static_cast<unsigned long long>(listing.records),
        static_cast<unsigned long long>(listing.record_bytes), listing.payload_bytes,
        listing.screen_cells);
}

std::string bad_record_message(const PatchListing& listing, const std::string& file) {
    const auto offset = static_cast<long long>(listing.end_offset);
    MessageLine line{};
    if (listing.end == PatchEnd::does_not_fit) {
        format_patch_does_not_fit(line, offset, file.c_str());
    } else {
        format_patch_cut_short(line, offset, file.c_str());
    }
    return line.data();
}

// A record's data bytes: two upper-case hexadecimal digits a byte, nothing
// between them.
std::string data_digits(std::span<const std::uint8_t> data) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string digits(2 * data.size(), '0');
    for (std::size_t i = 0; i < data.size(); ++i) {
        digits[2 * i] = kDigits[data[i] >> 4];
        digits[2 * i + 1] = kDigits[data[i] & 0x0F];
    }
    return digits;
}

void number_member(JsonText& json, std::string_view name, std::uint64_t value) {
    member(json, name);
    number_value(json, value);
}

void string_member(JsonText& json, std::string_view name, std::string_view value) {
    member(json, name);
    string_value(json, value);
}

void part_json(JsonText& json, const CoveredPart& part) {
    open_object(json, JsonLayout::one_line);
    string_member(json, "part", part_name(part.part));
    number_member(json, "first", part.first);
    number_member(json, "last", part.last);
    if (part.part != ImagePart::header) {
        number_member(json, "first_payload", part.first - kImageHeaderSize);
        number_member(json, "last_payload", part.last - kImageHeaderSize);
    }
    if (part.part == ImagePart::screen_attributes || part.part == ImagePart::screen_characters) {
        number_member(json, "first_cell", cell_of(part.first));
        number_member(json, "last_cell", cell_of(part.last));
    }
    close_object(json);
}

void record_json(JsonText& json, const PatchListing& listing, const PatchRecord& record,
                 std::uint64_t number) {
    open_object(json, JsonLayout::one_line);
    number_member(json, "number", number);
    number_member(json, "offset", record.offset);
    number_member(json, "length", record.length);
    number_member(json, "address", record.address);
    string_member(json, "data", data_digits(record.data));
    member(json, "covers");
    open_array(json, JsonLayout::one_line);
    if (record.length > 0) {
        CoveredPart parts[4];
        const std::size_t count = covered_parts(record.address, record.length, parts);
        for (std::size_t i = 0; i < count; ++i) {
            element(json);
            part_json(json, parts[i]);
        }
    }
    close_array(json);
    static Replacements replaced;
    find_replacements(listing, record, number, replaced);
    number_member(json, "replaced", replaced.bytes);
    member(json, "replaced_by");
    open_array(json, JsonLayout::one_line);
    for (std::size_t i = 0; i < replaced.records; ++i) {
        element(json);
        number_value(json, replaced.by[i]);
    }
    close_array(json);
    close_object(json);
}

void warning_json(JsonText& json, const Warning& warning) {
    open_object(json, JsonLayout::one_line);
    string_member(json, "kind", warning.kind);
    member(json, "record");
    if (warning.number == 0) {
        null_value(json);
    } else {
        number_value(json, warning.number);
    }
    number_member(json, "offset", warning.offset);
    string_member(json, "text", warning.text);
    close_object(json);
}

// Writes the JSON made so far to standard output, and empties it: the
// records go out as they are read, none kept.
void put(JsonText& json) {
    std::fputs(json.text.c_str(), stdout);
    json.text.clear();
}

// The members that begin show's JSON, with FILE as given.
JsonText json_begun(const std::string& file) {
    JsonText json;
    open_object(json, JsonLayout::one_line);
    number_member(json, "format", kShowJsonFormat);
    string_member(json, "file", file);
    return json;
}

// How a pass over the records ended.
enum class Pass { done, unreadable, unwritable };

// Reads the file's records once more, from its start, and hands each with
// its number to `visit`, which writes what it makes of it. The file must
// give the same records again: one that ends or fails before them is
// unreadable. Stops at the first write that fails.
template <typename Visit>
Pass each_record(std::FILE* in, const PatchListing& listing, Visit visit) {
    if (std::fseek(in, 0, SEEK_SET) != 0) return Pass::unreadable;
    static PatchReader reader;
    start_patch_reading(reader, in);
    PatchRecord record{};
    for (std::uint64_t number = 1; number <= listing.records; ++number) {
        if (!next_patch_record(reader, record)) return Pass::unreadable;
        visit(record, number);
        if (std::ferror(stdout) != 0) return Pass::unwritable;
    }
    return Pass::done;
}

// Every warning in order, each handed to `write`: the records' in a pass
// of their own, then the file end's.
template <typename Write>
Pass each_warning(std::FILE* in, const PatchListing& listing, Write write) {
    const Pass pass = each_record(in, listing, [&](const PatchRecord& record, std::uint64_t n) {
        Warning warnings[2];
        const std::size_t count = record_warnings(listing, record, n, warnings);
        for (std::size_t i = 0; i < count; ++i) write(warnings[i]);
    });
    if (pass != Pass::done) return pass;
    Warning end;
    if (end_warning(listing, end)) write(end);
    return Pass::done;
}

// The records' lines, their warnings and, when the file is good, the
// summary, each line as it is made.
Pass print_lines(std::FILE* in, const PatchListing& listing, const std::string& file, bool bad) {
    Pass pass = each_record(in, listing, [&](const PatchRecord& record, std::uint64_t n) {
        std::printf("%s: %s\n", file.c_str(), record_line(record, n).c_str());
    });
    if (pass != Pass::done) return pass;
    pass = each_warning(in, listing, [&](const Warning& warning) {
        std::fputs(patch_line({file, Severity::warning, warning.text}).c_str(), stdout);
    });
    if (pass != Pass::done) return pass;
    if (!bad) std::printf("%s: %s\n", file.c_str(), summary_line(listing).c_str());
    return Pass::done;
}

// The same as one JSON object, written as it goes: a record or a warning
// on a line of its own.
Pass print_json(std::FILE* in, const PatchListing& listing, const std::string& file,
                const std::string& error) {
    JsonText json = json_begun(file);
    member(json, "records");
    open_array(json, JsonLayout::one_line);
    put(json);
    Pass pass = each_record(in, listing, [&](const PatchRecord& record, std::uint64_t n) {
        element_on_new_line(json, 2);
        record_json(json, listing, record, n);
        put(json);
    });
    if (pass != Pass::done) return pass;
    close_array(json);
    member_on_new_line(json, "warnings", 1);
    open_array(json, JsonLayout::one_line);
    pass = each_warning(in, listing, [&](const Warning& warning) {
        element_on_new_line(json, 2);
        warning_json(json, warning);
        put(json);
    });
    if (pass != Pass::done) return pass;
    close_array(json);
    member_on_new_line(json, "summary", 1);
    open_object(json, JsonLayout::one_line);
    number_member(json, "records", listing.records);
    number_member(json, "record_bytes", listing.record_bytes);
    number_member(json, "payload_bytes", listing.payload_bytes);
    number_member(json, "screen_cells", listing.screen_cells);
    close_object(json);
    member_on_new_line(json, "status", 1);
    number_value(json, error.empty() ? 0 : 1);
    member(json, "error");
    if (error.empty()) {
        null_value(json);
    } else {
        string_value(json, error);
    }
    close_object(json);
    json.text += '\n';
    put(json);
    return Pass::done;
}

// The whole JSON of a file that cannot be opened or read: `failure`, in
// the words said on standard error, with FILE as given.
void print_json_failure(const Diagnostic& failure) {
    JsonText json = json_begun(failure.file);
    number_member(json, "status", 2);
    string_member(json, "error", failure.text);
    close_object(json);
    json.text += '\n';
    put(json);
}

// Whether a standard stream is FILE, or may be: the file as it is open,
// else as its name leads. Said on the other stream where that one is safe.
bool standard_stream_refused(const std::string& file, const OpenedForReading& in) {
    const FileId id =
        in.outcome != InputOutcome::cannot_open ? in.file.id : identity_of_name(file.c_str());
    WatchedStreams streams = watch_standard_streams();
    note_run_file(streams, id, shown_name(file));
    const std::optional<StreamRefusal> refusal = stream_refusal(streams);
    if (refusal) say_refusal(*refusal, kSaidBy);
    return refusal.has_value();
}

}  // namespace

int show_patch_file(const std::string& file, bool json) {
    const OpenedForReading input = open_for_reading(file.c_str(), kPatcherInputTypes);
    std::FILE* in = input.stream;
    if (standard_stream_refused(file, input)) {
        if (in != nullptr) std::fclose(in);  // read only
        return 2;
    }
    // The name on a line of its own words, as the verifier shows names.
    const std::string shown = shown_name(file);
    if (in == nullptr) {
        const auto why = [&](const std::string& name) {
            return input.outcome == InputOutcome::wrong_type
                       ? name + " is not a regular file"
                       : cannot_open_words(name, input.reason);
        };
        say_diagnostic({shown, Severity::error, why(shown)});
        if (json) print_json_failure({file, Severity::error, why(file)});
        return 2;
    }
    static PatchListing listing;
    list_patch_records(in, listing);
    const bool bad = is_bad_record(listing.end);
    const std::string error = bad ? bad_record_message(listing, file) : std::string();
    Pass pass = Pass::unreadable;
    if (listing.end != PatchEnd::read_error) {
        pass = json ? print_json(in, listing, file, error) : print_lines(in, listing, shown, bad);
    }
    std::fclose(in);  // read only: nothing a close could lose
    if (pass == Pass::unreadable) {
        say_diagnostic({shown, Severity::error, "cannot read " + shown});
        // Only a file unreadable from its first pass has no JSON begun.
        if (json && listing.end == PatchEnd::read_error)
            print_json_failure({file, Severity::error, "cannot read " + file});
        return 2;
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        say("cannot write standard output\n");
        return 2;
    }
    if (bad) {
        say_diagnostic({shown, Severity::error, shown_name(error)});
        return 1;
    }
    return 0;
}

}  // namespace zolvane
