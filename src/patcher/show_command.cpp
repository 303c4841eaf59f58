#include "patcher/show_command.hpp"

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>

#include "io/files.hpp"
#include "io/json_writer.hpp"
#include "io/messages.hpp"
#include "io/same_file.hpp"
#include "io/stream_files.hpp"
#include "layout/working_storage.hpp"
#include "patch/patch_listing.hpp"
#include "patcher/words.hpp"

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
    return p == q ? formatted("payload 0x%04X", p) : formatted("payload 0x%04X-0x%04X", p, q);
}

std::string part_words(const CoveredPart& part) {
    switch (part.part) {
        case ImagePart::header:
            return formatted("header, image offsets %u-%u, which no output carries", part.first,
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

std::string record_line(const ListedRecord& record, std::uint64_t number) {
    std::string line =
        formatted("record %llu at byte %llu: length %u, ", static_cast<unsigned long long>(number),
                  static_cast<unsigned long long>(record.offset), record.length);
    if (record.length == 0)
        return line + formatted("address 0x%04X: changes nothing", record.address);
    const unsigned last = record.address + record.length - 1;
    line += last == record.address ? formatted("address 0x%04X: ", record.address)
                                   : formatted("address 0x%04X-0x%04X: ", record.address, last);
    CoveredPart parts[4];
    const std::size_t count = covered_parts(record.address, record.length, parts);
    for (std::size_t i = 0; i < count; ++i) line += (i == 0 ? "" : "; ") + part_words(parts[i]);
    return line;
}

std::string replacers(const Replacements& replaced) {
    std::string words = replaced.records == 1 ? "record " : "records ";
    for (std::size_t i = 0; i < replaced.records && i < kListedReplacers; ++i) {
        words += formatted("%s%llu", i == 0 ? "" : ", ",
                           static_cast<unsigned long long>(replaced.by[i]));
    }
    if (replaced.records > kListedReplacers) {
        words += formatted(" and %zu more", replaced.records - kListedReplacers);
    }
    return words;
}

// The warnings of record `number`, into `warnings`; gives how many.
std::size_t record_warnings(const PatchListing& listing, const ListedRecord& record,
                            std::uint64_t number, Warning (&warnings)[2]) {
    const auto at = static_cast<unsigned long long>(record.offset);
    const std::string which =
        formatted("record %llu at byte %llu", static_cast<unsigned long long>(number), at);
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
                                 formatted(": %llu of its %u bytes %s replaced by later ",
                                           static_cast<unsigned long long>(replaced.bytes),
                                           record.length, replaced.bytes == 1 ? "is" : "are") +
                                 replacers(replaced)};
    }
    return count;
}

// The warning of how the file ends, if it has one.
bool end_warning(const PatchListing& listing, Warning& warning) {
    const auto end = static_cast<unsigned long long>(listing.end_offset);
    if (listing.end == FileEnd::in_length) {
        warning = {"ends in a length", 0, listing.end_offset,
                   formatted("the file ends inside the length of a record at byte %llu; "
                             "the tool ends there cleanly",
                             end)};
        return true;
    }
    if (listing.end == FileEnd::after_zero_length) {
        warning = {"ends after a length of 0", 0, listing.end_offset,
                   formatted("the file ends right after the length 0 of a record at byte "
                             "%llu; the tool ends there cleanly",
                             end)};
        return true;
    }
    return false;
}

std::string summary_line(const PatchListing& listing) {
    return formatted(
        "%llu records, %llu bytes of records; they change %zu payload bytes and %zu "
        "screen cells",
        static_cast<unsigned long long>(listing.records),
        static_cast<unsigned long long>(listing.record_bytes), listing.payload_bytes,
        listing.screen_cells);
}

std::string bad_record_message(const PatchListing& listing, const std::string& file) {
    std::array<char, kMessageLineSize> line{};
    const auto offset = static_cast<long long>(listing.end_offset);
    if (listing.bad == PatchOutcome::does_not_fit) {
        format_patch_does_not_fit(line, offset, file.c_str());
    } else {
        format_patch_cut_short(line, offset, file.c_str());
    }
    return line.data();
}

// A record's data bytes as one JSON string: two upper-case hexadecimal
// digits a byte, nothing between them.
std::string data_json(std::span<const std::uint8_t> data) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string json(2 * data.size() + 2, '"');
    for (std::size_t i = 0; i < data.size(); ++i) {
        json[1 + 2 * i] = kDigits[data[i] >> 4];
        json[2 + 2 * i] = kDigits[data[i] & 0x0F];
    }
    return json;
}

std::string record_json(const PatchListing& listing, const ListedRecord& record,
                        std::uint64_t number) {
    std::string json =
        formatted("{\"number\": %llu, \"offset\": %llu, \"length\": %u, \"address\": %u, ",
                  static_cast<unsigned long long>(number),
                  static_cast<unsigned long long>(record.offset), record.length, record.address);
    json += "\"data\": " + data_json(record.data) + ", ";
    json += "\"covers\": [";
    if (record.length > 0) {
        CoveredPart parts[4];
        const std::size_t count = covered_parts(record.address, record.length, parts);
        for (std::size_t i = 0; i < count; ++i) {
            const CoveredPart& part = parts[i];
            json += formatted("%s{\"part\": \"%s\", \"first\": %u, \"last\": %u",
                              i == 0 ? "" : ", ", part_name(part.part), part.first, part.last);
            if (part.part != ImagePart::header) {
                json += formatted(", \"first_payload\": %u, \"last_payload\": %u",
                                  part.first - static_cast<unsigned>(kImageHeaderSize),
                                  part.last - static_cast<unsigned>(kImageHeaderSize));
            }
            if (part.part == ImagePart::screen_attributes ||
                part.part == ImagePart::screen_characters) {
                json += formatted(", \"first_cell\": %zu, \"last_cell\": %zu", cell_of(part.first),
                                  cell_of(part.last));
            }
            json += "}";
        }
    }
    static Replacements replaced;
    find_replacements(listing, record, number, replaced);
    json += formatted("], \"replaced\": %llu, \"replaced_by\": [",
                      static_cast<unsigned long long>(replaced.bytes));
    for (std::size_t i = 0; i < replaced.records; ++i) {
        json += formatted("%s%llu", i == 0 ? "" : ", ",
                          static_cast<unsigned long long>(replaced.by[i]));
    }
    return json + "]}";
}

std::string warning_json(const Warning& warning) {
    std::string json = formatted("{\"kind\": \"%s\", ", warning.kind);
    json += warning.number == 0 ? formatted("\"record\": null, \"offset\": %llu",
                                            static_cast<unsigned long long>(warning.offset))
                                : formatted("\"record\": %llu, \"offset\": %llu",
                                            static_cast<unsigned long long>(warning.number),
                                            static_cast<unsigned long long>(warning.offset));
    return json + ", \"text\": " + json_string(warning.text) + "}";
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
    PatchReading reading;
    ListedRecord record{};
    for (std::uint64_t number = 1; number <= listing.records; ++number) {
        if (!next_patch_record(in, reading, record)) return Pass::unreadable;
        visit(record, number);
        if (std::ferror(stdout) != 0) return Pass::unwritable;
    }
    return Pass::done;
}

// Every warning in order, each handed to `write`: the records' in a pass
// of their own, then the file end's.
template <typename Write>
Pass each_warning(std::FILE* in, const PatchListing& listing, Write write) {
    const Pass pass = each_record(in, listing, [&](const ListedRecord& record, std::uint64_t n) {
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
    Pass pass = each_record(in, listing, [&](const ListedRecord& record, std::uint64_t n) {
        std::printf("%s: %s\n", file.c_str(), record_line(record, n).c_str());
    });
    if (pass != Pass::done) return pass;
    pass = each_warning(in, listing, [&](const Warning& warning) {
        std::printf("%s: warning: %s\n", file.c_str(), warning.text.c_str());
    });
    if (pass != Pass::done) return pass;
    if (!bad) std::printf("%s: %s\n", file.c_str(), summary_line(listing).c_str());
    return Pass::done;
}

// The same as one JSON object, written as it goes: a record or a warning
// on a line of its own.
Pass print_json(std::FILE* in, const PatchListing& listing, const std::string& file,
                const std::string& error) {
    std::fputs(("{\"format\": " + std::to_string(kShowJsonFormat) +
                ", \"file\": " + json_string(file) + ", \"records\": [")
                   .c_str(),
               stdout);
    Pass pass = each_record(in, listing, [&](const ListedRecord& record, std::uint64_t n) {
        std::fputs(((n == 1 ? "\n  " : ",\n  ") + record_json(listing, record, n)).c_str(), stdout);
    });
    if (pass != Pass::done) return pass;
    std::fputs("],\n \"warnings\": [", stdout);
    bool first = true;
    pass = each_warning(in, listing, [&](const Warning& warning) {
        std::fputs(((first ? "\n  " : ",\n  ") + warning_json(warning)).c_str(), stdout);
        first = false;
    });
    if (pass != Pass::done) return pass;
    std::string json = formatted(
        "],\n \"summary\": {\"records\": %llu, \"record_bytes\": %llu, "
        "\"payload_bytes\": %zu, \"screen_cells\": %zu},\n \"status\": %d, \"error\": ",
        static_cast<unsigned long long>(listing.records),
        static_cast<unsigned long long>(listing.record_bytes), listing.payload_bytes,
        listing.screen_cells, error.empty() ? 0 : 1);
    json += (error.empty() ? std::string("null") : json_string(error)) + "}\n";
    std::fputs(json.c_str(), stdout);
    return Pass::done;
}

// The whole JSON of a file that cannot be opened or read: why, in the
// words said on standard error, with FILE as given.
void print_json_failure(const std::string& file, const std::string& error) {
    std::string json = "{\"format\": " + std::to_string(kShowJsonFormat) +
                       ", \"file\": " + json_string(file) + ", \"status\": 2, \"error\": ";
    json += json_string(error) + "}\n";
    std::fputs(json.c_str(), stdout);
}

// Whether a standard stream is FILE, or may be: the file as it is open,
// else as its name leads. Said on the other stream where that one is safe.
bool standard_stream_refused(const std::string& file, std::FILE* in) {
    OpenFile open;
    const FileId id = in != nullptr && inspect_descriptor(descriptor_of(in), open)
                          ? open.id
                          : identity_of_name(file.c_str());
    WatchedStreams streams = watch_standard_streams();
    note_run_file(streams, id, file);
    const std::optional<StreamRefusal> refusal = stream_refusal(streams);
    if (refusal) say_refusal(*refusal, kSaidBy);
    return refusal.has_value();
}

}  // namespace

int show_patch_file(const std::string& file, bool json) {
    bool not_regular = false;
    std::FILE* in = open_regular_input(file.c_str(), not_regular);
    if (standard_stream_refused(file, in)) {
        if (in != nullptr) std::fclose(in);  // read only
        return 2;
    }
    // The name on a line of its own words, as the verifier shows names.
    const std::string shown = shown_name(file);
    if (in == nullptr) {
        const auto why = [&](const std::string& name) {
            return not_regular ? name + " is not a regular file"
                               : "cannot open " + name + " for reading";
        };
        say("%s\n", why(shown).c_str());
        if (json) print_json_failure(file, why(file));
        return 2;
    }
    static PatchListing listing;
    list_patch_records(in, listing);
    const bool bad = listing.end == FileEnd::bad_record;
    const std::string error = bad ? bad_record_message(listing, file) : std::string();
    Pass pass = Pass::unreadable;
    if (listing.end != FileEnd::read_error) {
        pass = json ? print_json(in, listing, file, error) : print_lines(in, listing, shown, bad);
    }
    std::fclose(in);  // read only: nothing a close could lose
    if (pass == Pass::unreadable) {
        say("cannot read %s\n", shown.c_str());
        // Only a file unreadable from its first pass has no JSON begun.
        if (json && listing.end == FileEnd::read_error)
            print_json_failure(file, "cannot read " + file);
        return 2;
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        say("cannot write standard output\n");
        return 2;
    }
    if (bad) {
        say("%s\n", shown_name(error).c_str());
        return 1;
    }
    return 0;
}

}  // namespace zolvane
