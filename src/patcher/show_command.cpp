#include "patcher/show_command.hpp"

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>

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
#include "words/line_out.hpp"
#include "words/place_words.hpp"
#include "words/printed.hpp"

namespace zolvane {

namespace {

constexpr std::size_t kListedReplacers = 8;

// The version of show's JSON, its "format" member: within one version
// members may be added, none removed or changed in meaning.
constexpr int kShowJsonFormat = 1;

// What a warning is about; its kind in JSON.
enum class Finding {
    length_0,
    header_only,
    replaced,
    partly_replaced,
    ends_in_length,
    ends_after_zero_length
};

std::string_view kind_of(Finding finding) {
    switch (finding) {
        case Finding::length_0:
            return "length 0";
        case Finding::header_only:
            return "header only";
        case Finding::replaced:
            return "replaced";
        case Finding::partly_replaced:
            return "partly replaced";
        case Finding::ends_in_length:
            return "ends in a length";
        case Finding::ends_after_zero_length:
            break;
    }
    return "ends after a length of 0";
}

struct Warning {
    Finding finding = Finding::length_0;
    std::uint64_t number = 0;  // the record's, from 1; 0 for the file's end
    std::uint64_t offset = 0;  // the record's, or where the file ends
    unsigned length = 0;       // the record's
    // Of a replaced record, which later ones replace it, until the next
    // record's warnings are found.
    const Replacements* replaced = nullptr;
};

std::string_view part_name(ImagePart part) {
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

void add_payload_range(LineOut& line, unsigned first, unsigned last) {
    const unsigned p = first - static_cast<unsigned>(kImageHeaderSize);
    const unsigned q = last - static_cast<unsigned>(kImageHeaderSize);
    add(line, "payload ");
    add_hex4(line, p);
    if (p != q) {
        add(line, '-');
        add_hex4(line, q);
    }
}

void add_part_words(LineOut& line, const CoveredPart& part) {
    switch (part.part) {
        case ImagePart::header:
            add(line, "header, image offsets ");
            add_decimal(line, part.first);
            add(line, '-');
            add_decimal(line, part.last);
            add(line, ", which no output carries");
            return;
        case ImagePart::payload:
            add_payload_range(line, part.first, part.last);
            return;
        case ImagePart::screen_attributes:
        case ImagePart::screen_characters:
            break;
    }
    add_payload_range(line, part.first, part.last);
    add(line, ", ");
    add(line, part_name(part.part));
    add(line, " of ");
    add_cell_words(line, cell_of(part.first), cell_of(part.last));
}

// "record 3 at byte 12"
void add_which(LineOut& line, std::uint64_t number, std::uint64_t offset) {
    add(line, "record ");
    add_decimal(line, number);
    add(line, " at byte ");
    add_decimal(line, offset);
}

void add_record_words(LineOut& line, const PatchRecord& record, std::uint64_t number) {
    add_which(line, number, record.offset);
    add(line, ": length ");
    add_decimal(line, record.length);
    add(line, ", address ");
    add_hex4(line, record.address);
    if (record.length == 0) {
        add(line, ": changes nothing");
        return;
    }
    const unsigned last = record.address + record.length - 1;
    if (last != record.address) {
        add(line, '-');
        add_hex4(line, last);
    }
    add(line, ": ");
    CoveredPart parts[4];
    const std::size_t count = covered_parts(record.address, record.length, parts);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) add(line, "; ");
        add_part_words(line, parts[i]);
    }
}

void add_replacers(LineOut& line, const Replacements& replaced) {
    add(line, replaced.records == 1 ? "record " : "records ");
    for (std::size_t i = 0; i < replaced.records && i < kListedReplacers; ++i) {
        if (i > 0) add(line, ", ");
        add_decimal(line, replaced.by[i]);
    }
    if (replaced.records > kListedReplacers) {
        add(line, " and ");
        add_decimal(line, replaced.records - kListedReplacers);
        add(line, " more");
    }
}

// A warning's words. They are made of printable ASCII alone, without '"'
// or '\', so that JSON takes them as they are.
void add_warning_text(LineOut& line, const Warning& warning) {
    switch (warning.finding) {
        case Finding::length_0:
            add_which(line, warning.number, warning.offset);
            add(line, " has length 0: it changes nothing");
            return;
        case Finding::header_only:
            add_which(line, warning.number, warning.offset);
            add(line,
                " changes only the header (image offsets 0-6), which no output "
                "carries");
            return;
        case Finding::replaced:
            add_which(line, warning.number, warning.offset);
            add(line, ": every byte of it is replaced by later ");
            add_replacers(line, *warning.replaced);
            return;
        case Finding::partly_replaced:
            add_which(line, warning.number, warning.offset);
            add(line, ": ");
            add_decimal(line, warning.replaced->bytes);
            add(line, " of its ");
            add_decimal(line, warning.length);
            add(line, warning.replaced->bytes == 1 ? " bytes is replaced by later "
                                                   : " bytes are replaced by later ");
            add_replacers(line, *warning.replaced);
            return;
        case Finding::ends_in_length:
            add(line, "the file ends inside the length of a record at byte ");
            add_decimal(line, warning.offset);
            add(line, "; the tool ends there cleanly");
            return;
        case Finding::ends_after_zero_length:
            break;
    }
    add(line, "the file ends right after the length 0 of a record at byte ");
    add_decimal(line, warning.offset);
    add(line, "; the tool ends there cleanly");
}

// The warnings of record `number`, into `warnings`; gives how many.
std::size_t record_warnings(const PatchListing& listing, const PatchRecord& record,
                            std::uint64_t number, Warning (&warnings)[2]) {
    const Warning about{Finding::length_0, number, record.offset, record.length, nullptr};
    if (record.length == 0) {
        warnings[0] = about;
        return 1;
    }
    std::size_t count = 0;
    if (record.address + record.length <= kImageHeaderSize) {
        warnings[count] = about;
        warnings[count++].finding = Finding::header_only;
    }
    static Replacements replaced;
    find_replacements(listing, record, number, replaced);
    if (replaced.bytes > 0) {
        warnings[count] = about;
        warnings[count].finding =
            replaced.bytes == record.length ? Finding::replaced : Finding::partly_replaced;
        warnings[count++].replaced = &replaced;
    }
    return count;
}

// The warning of how the file ends, if it has one.
bool end_warning(const PatchListing& listing, Warning& warning) {
    if (listing.end == PatchEnd::in_length) {
        warning = {Finding::ends_in_length, 0, listing.end_offset, 0, nullptr};
        return true;
    }
    if (listing.end == PatchEnd::after_zero_length) {
        warning = {Finding::ends_after_zero_length, 0, listing.end_offset, 0, nullptr};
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
void add_data_digits(LineOut& line, std::span<const std::uint8_t> data) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (const std::uint8_t byte : data) {
        const char digits[2] = {kDigits[byte >> 4], kDigits[byte & 0x0F]};
        add(line, std::string_view(digits, 2));
    }
}

void number_member(JsonText& json, std::string_view name, std::uint64_t value) {
    member(json, name);
    number_value(json, value);
}

void string_member(JsonText& json, std::string_view name, std::string_view value) {
    member(json, name);
    string_value(json, value);
}

// A record's and a warning's object are written by hand, for their speed
// on a long file, and are laid out as the JSON writer lays out a one-line
// object: `"name": value`, ", " between members. Their names and strings
// need no escapes.

void add_part_json(LineOut& line, const CoveredPart& part) {
    add(line, "{\"part\": \"");
    add(line, part_name(part.part));
    add(line, "\", \"first\": ");
    add_decimal(line, part.first);
    add(line, ", \"last\": ");
    add_decimal(line, part.last);
    if (part.part != ImagePart::header) {
        add(line, ", \"first_payload\": ");
        add_decimal(line, part.first - kImageHeaderSize);
        add(line, ", \"last_payload\": ");
        add_decimal(line, part.last - kImageHeaderSize);
    }
    if (part.part == ImagePart::screen_attributes || part.part == ImagePart::screen_characters) {
        add(line, ", \"first_cell\": ");
        add_decimal(line, cell_of(part.first));
        add(line, ", \"last_cell\": ");
        add_decimal(line, cell_of(part.last));
    }
    add(line, '}');
}

void add_record_json(LineOut& line, const PatchListing& listing, const PatchRecord& record,
                     std::uint64_t number) {
    add(line, "{\"number\": ");
    add_decimal(line, number);
    add(line, ", \"offset\": ");
    add_decimal(line, record.offset);
    add(line, ", \"length\": ");
    add_decimal(line, record.length);
    add(line, ", \"address\": ");
    add_decimal(line, record.address);
    add(line, ", \"data\": \"");
    add_data_digits(line, record.data);
    add(line, "\", \"covers\": [");
    if (record.length > 0) {
        CoveredPart parts[4];
        const std::size_t count = covered_parts(record.address, record.length, parts);
        for (std::size_t i = 0; i < count; ++i) {
            if (i > 0) add(line, ", ");
            add_part_json(line, parts[i]);
        }
    }
    static Replacements replaced;
    find_replacements(listing, record, number, replaced);
    add(line, "], \"replaced\": ");
    add_decimal(line, replaced.bytes);
    add(line, ", \"replaced_by\": [");
    for (std::size_t i = 0; i < replaced.records; ++i) {
        if (i > 0) add(line, ", ");
        add_decimal(line, replaced.by[i]);
    }
    add(line, "]}");
}

void add_warning_json(LineOut& line, const Warning& warning) {
    add(line, "{\"kind\": \"");
    add(line, kind_of(warning.finding));
    add(line, "\", \"record\": ");
    if (warning.number == 0) {
        add(line, "null");
    } else {
        add_decimal(line, warning.number);
    }
    add(line, ", \"offset\": ");
    add_decimal(line, warning.offset);
    add(line, ", \"text\": \"");
    add_warning_text(line, warning);
    add(line, "\"}");
}

// Before each element of a one-line array whose elements start lines of
// their own, two spaces in.
void add_element_start(LineOut& line, bool first) {
    add(line, first ? "\n  " : ",\n  ");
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
// summary, each line as it is made; those of a pass all written when it
// ends, however it ends.
Pass print_lines(std::FILE* in, const PatchListing& listing, const std::string& file, bool bad) {
    LineOut line{stdout};
    Pass pass = each_record(in, listing, [&](const PatchRecord& record, std::uint64_t n) {
        add(line, file);
        add(line, ": ");
        add_record_words(line, record, n);
        add(line, '\n');
        put_line(line);
    });
    put_all(line);
    if (pass != Pass::done) return pass;
    // In the words of patch_line(), as a warning about FILE.
    pass = each_warning(in, listing, [&](const Warning& warning) {
        add(line, file);
        add(line, ": warning: ");
        add_warning_text(line, warning);
        add(line, '\n');
        put_line(line);
    });
    put_all(line);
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
    LineOut line{stdout};
    Pass pass = each_record(in, listing, [&](const PatchRecord& record, std::uint64_t n) {
        add_element_start(line, n == 1);
        add_record_json(line, listing, record, n);
        put_line(line);
    });
    put_all(line);
    if (pass != Pass::done) return pass;
    close_array(json);
    member_on_new_line(json, "warnings", 1);
    open_array(json, JsonLayout::one_line);
    bool first = true;
    pass = each_warning(in, listing, [&](const Warning& warning) {
        if (first) put(json);
        add_element_start(line, first);
        first = false;
        add_warning_json(line, warning);
        put_line(line);
    });
    put_all(line);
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
bool standard_stream_refused(const std::string& file, const InputFile& in) {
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
    const InputFile input = open_for_reading(file.c_str(), kPatcherTakes);
    std::FILE* in = input.stream;
    if (standard_stream_refused(file, input)) {
        if (in != nullptr) std::fclose(in);  // read only
        return 2;
    }
    // The name on a line of its own words, as the verifier shows names.
    const std::string shown = shown_name(file);
    if (in == nullptr) {
        const auto why = [&](const std::string& name) {
            return input.outcome == InputOutcome::not_taken ? name + " is not a regular file"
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
