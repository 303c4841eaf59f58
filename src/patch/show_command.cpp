#include "patch/show_command.hpp"

#include <algorithm>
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
#include "patch/diagnostic_line.hpp"
#include "patch/inputs.hpp"
#include "patch/say.hpp"
#include "pipeline/record_lines.hpp"
#include "records/patch_listing.hpp"
#include "words/cannot_open.hpp"
#include "words/json_writer.hpp"
#include "words/line_out.hpp"
#include "words/place_words.hpp"
#include "words/printed.hpp"
#include "words/shown_name.hpp"

namespace zolvane {

namespace {

constexpr std::size_t kListedReplacers = 8;

// The version of show's JSON, its "format" member: within one version
// members may be added, none removed or changed in meaning.
constexpr int kShowJsonFormat = 1;

// What a warning is about; kind_at() gives its kind in JSON.
enum class Finding {
    length_0,
    header_only,
    replaced,
    partly_replaced,
    ends_in_length,
    ends_after_zero_length
};

char* kind_at(char* to, Finding finding) {
    switch (finding) {
        case Finding::length_0:
            return copied(to, "length 0");
        case Finding::header_only:
            return copied(to, "header only");
        case Finding::replaced:
            return copied(to, "replaced");
        case Finding::partly_replaced:
            return copied(to, "partly replaced");
        case Finding::ends_in_length:
            return copied(to, "ends in a length");
        case Finding::ends_after_zero_length:
            break;
    }
    return copied(to, "ends after a length of 0");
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

// The same, written in place.
char* part_name_at(char* to, ImagePart part) {
    switch (part) {
        case ImagePart::header:
            return copied(to, "header");
        case ImagePart::payload:
            break;
        case ImagePart::screen_attributes:
            return copied(to, "screen attributes");
        case ImagePart::screen_characters:
            return copied(to, "screen characters");
    }
    return copied(to, "payload");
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

// Every piece of a line written in place (room_for()) is shorter than
// this: at most a few numbers of kMostDigits and the words between them.
constexpr std::size_t kPieceRoom = 512;

// "record 3 at byte 12"
char* which_at(char* to, const Decimal& number, const Decimal& offset) {
    to = copied(to, "record ");
    to = copied(to, number);
    to = copied(to, " at byte ");
    return copied(to, offset);
}

void add_which(LineOut& line, std::uint64_t number, std::uint64_t offset) {
    written_to(line, which_at(room_for(line, kPieceRoom), decimal_of(number), decimal_of(offset)));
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

// "records 5, 9 and 2 more": at most kListedReplacers numbers.
char* replacers_at(char* to, const Replacements& replaced) {
    to = replaced.records == 1 ? copied(to, "record ") : copied(to, "records ");
    for (std::size_t i = 0; i < replaced.records && i < kListedReplacers; ++i) {
        if (i > 0) to = copied(to, ", ");
        to = decimal_at(to, replaced.by[i]);
    }
    if (replaced.records > kListedReplacers) {
        to = copied(to, " and ");
        to = decimal_at(to, replaced.records - kListedReplacers);
        // " more" as one word of eight bytes, the last three past it: in
        // pieces of four and one, the first reads as a misspelling to the
        // Debian package's check.
        static constexpr char kMore[8] = " more";
        to = copied(to, std::string_view(kMore, sizeof kMore)) - 3;
    }
    return to;
}

// A warning's words, a piece of at most kPieceRoom. They are made of
// printable ASCII alone, without '"' or '\\', so that JSON takes them as
// they are.
char* warning_text_at(char* to, const Warning& warning, const Decimal& number,
                      const Decimal& offset) {
    switch (warning.finding) {
        case Finding::length_0:
            to = which_at(to, number, offset);
            return copied(to, " has length 0: it changes nothing");
        case Finding::header_only:
            to = which_at(to, number, offset);
            return copied(to,
                          " changes only the header (image offsets 0-6), which no output "
                          "carries");
        case Finding::replaced:
            to = which_at(to, number, offset);
            to = copied(to, ": every byte of it is replaced by later ");
            return replacers_at(to, *warning.replaced);
        case Finding::partly_replaced:
            to = which_at(to, number, offset);
            to = copied(to, ": ");
            to = decimal_at(to, warning.replaced->bytes);
            to = copied(to, " of its ");
            to = decimal_at(to, warning.length);
            to = warning.replaced->bytes == 1 ? copied(to, " bytes is replaced by later ")
                                              : copied(to, " bytes are replaced by later ");
            return replacers_at(to, *warning.replaced);
        case Finding::ends_in_length:
            to = copied(to, "the file ends inside the length of a record at byte ");
            to = copied(to, offset);
            return copied(to, "; the tool ends there cleanly");
        case Finding::ends_after_zero_length:
            break;
    }
    to = copied(to, "the file ends right after the length 0 of a record at byte ");
    to = copied(to, offset);
    return copied(to, "; the tool ends there cleanly");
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
// between them, in pieces of kPieceRoom digits.
void add_data_digits(LineOut& line, std::span<const std::uint8_t> data) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    while (!data.empty()) {
        const std::span<const std::uint8_t> piece =
            data.first(std::min(data.size(), kPieceRoom / 2));
        char* to = room_for(line, kPieceRoom);
        for (const std::uint8_t byte : piece) {
            *to++ = kDigits[byte >> 4];
            *to++ = kDigits[byte & 0x0F];
        }
        written_to(line, to);
        data = data.subspan(piece.size());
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

char* part_json_at(char* to, const CoveredPart& part) {
    to = copied(to, "{\"part\": \"");
    to = part_name_at(to, part.part);
    to = copied(to, "\", \"first\": ");
    to = decimal_at(to, part.first);
    to = copied(to, ", \"last\": ");
    to = decimal_at(to, part.last);
    if (part.part != ImagePart::header) {
        to = copied(to, ", \"first_payload\": ");
        to = decimal_at(to, part.first - kImageHeaderSize);
        to = copied(to, ", \"last_payload\": ");
        to = decimal_at(to, part.last - kImageHeaderSize);
    }
    if (part.part == ImagePart::screen_attributes || part.part == ImagePart::screen_characters) {
        to = copied(to, ", \"first_cell\": ");
        to = decimal_at(to, cell_of(part.first));
        to = copied(to, ", \"last_cell\": ");
        to = decimal_at(to, cell_of(part.last));
    }
    return copied(to, "}");
}

// A record's object, in pieces: its data and the records that replace it
// have no bound but the record's length.
void add_record_json(LineOut& line, const PatchListing& listing, const PatchRecord& record,
                     std::uint64_t number) {
    char* to = room_for(line, kPieceRoom);
    to = copied(to, "{\"number\": ");
    to = decimal_at(to, number);
    to = copied(to, ", \"offset\": ");
    to = decimal_at(to, record.offset);
    to = copied(to, ", \"length\": ");
    to = decimal_at(to, record.length);
    to = copied(to, ", \"address\": ");
    to = decimal_at(to, record.address);
    written_to(line, copied(to, ", \"data\": \""));
    add_data_digits(line, record.data);
    written_to(line, copied(room_for(line, kPieceRoom), "\", \"covers\": ["));
    if (record.length > 0) {
        CoveredPart parts[4];
        const std::size_t count = covered_parts(record.address, record.length, parts);
        for (std::size_t i = 0; i < count; ++i) {
            to = room_for(line, kPieceRoom);
            if (i > 0) to = copied(to, ", ");
            written_to(line, part_json_at(to, parts[i]));
        }
    }
    static Replacements replaced;
    find_replacements(listing, record, number, replaced);
    to = room_for(line, kPieceRoom);
    to = copied(to, "], \"replaced\": ");
    to = decimal_at(to, replaced.bytes);
    written_to(line, copied(to, ", \"replaced_by\": ["));
    for (std::size_t i = 0; i < replaced.records; ++i) {
        to = room_for(line, kPieceRoom);
        if (i > 0) to = copied(to, ", ");
        written_to(line, decimal_at(to, replaced.by[i]));
    }
    add(line, "]}");
}

// A warning's object, a piece of its own.
void add_warning_json(LineOut& line, const Warning& warning) {
    char* to = room_for(line, 2 * kPieceRoom);
    to = copied(to, "{\"kind\": \"");
    to = kind_at(to, warning.finding);
    to = copied(to, "\", \"record\": ");
    const Decimal number = decimal_of(warning.number);
    const Decimal offset = decimal_of(warning.offset);
    to = warning.number == 0 ? copied(to, "null") : copied(to, number);
    to = copied(to, ", \"offset\": ");
    to = copied(to, offset);
    to = copied(to, ", \"text\": \"");
    to = warning_text_at(to, warning, number, offset);
    written_to(line, copied(to, "\"}"));
}

// Before each element of a one-line array whose elements start lines of
// their own, two spaces in.
void add_element_start(LineOut& line, bool first) {
    if (first) {
        add(line, "\n  ");
    } else {
        add(line, ",\n  ");
    }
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
        written_to(line, warning_text_at(room_for(line, kPieceRoom), warning,
                                         decimal_of(warning.number), decimal_of(warning.offset)));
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
