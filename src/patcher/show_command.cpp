#include "patcher/show_command.hpp"

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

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

struct Warning {
    const char* kind;  // for JSON: what it is about
    const ListedRecord* record;
    std::size_t number;  // the record's, from 1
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

std::string record_line(const ListedRecord& record, std::size_t number) {
    std::string line = formatted("record %zu at byte %llu: length %u, ", number,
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

std::string replacers(const ListedRecord& record) {
    const auto& by = record.replaced_by;
    std::string words = by.size() == 1 ? "record " : "records ";
    for (std::size_t i = 0; i < by.size() && i < kListedReplacers; ++i) {
        words += formatted("%s%zu", i == 0 ? "" : ", ", by[i]);
    }
    if (by.size() > kListedReplacers) {
        words += formatted(" and %zu more", by.size() - kListedReplacers);
    }
    return words;
}

std::vector<Warning> warnings_of(const PatchListing& listing) {
    std::vector<Warning> warnings;
    for (std::size_t i = 0; i < listing.records.size(); ++i) {
        const ListedRecord& record = listing.records[i];
        const std::size_t number = i + 1;
        const std::string which = formatted("record %zu at byte %llu", number,
                                            static_cast<unsigned long long>(record.offset));
        if (record.length == 0) {
            warnings.push_back(
                {"length 0", &record, number, which + " has length 0: it changes nothing"});
            continue;
        }
        if (record.address + record.length <= kImageHeaderSize) {
            warnings.push_back({"header only", &record, number,
                                which + " changes only the header (image offsets 0-6), which no "
                                        "output carries"});
        }
        if (record.replaced == record.length) {
            warnings.push_back(
                {"replaced", &record, number,
                 which + ": every byte of it is replaced by later " + replacers(record)});
        } else if (record.replaced > 0) {
            warnings.push_back({"partly replaced", &record, number,
                                which +
                                    formatted(": %llu of its %u bytes %s replaced by later ",
                                              static_cast<unsigned long long>(record.replaced),
                                              record.length, record.replaced == 1 ? "is" : "are") +
                                    replacers(record)});
        }
    }
    const auto end = static_cast<unsigned long long>(listing.end_offset);
    if (listing.end == FileEnd::in_length) {
        warnings.push_back({"ends in a length", nullptr, 0,
                            formatted("the file ends inside the length of a record at byte %llu; "
                                      "the tool ends there cleanly",
                                      end)});
    } else if (listing.end == FileEnd::after_zero_length) {
        warnings.push_back({"ends after a length of 0", nullptr, 0,
                            formatted("the file ends right after the length 0 of a record at byte "
                                      "%llu; the tool ends there cleanly",
                                      end)});
    }
    return warnings;
}

std::string summary_line(const PatchListing& listing) {
    return formatted(
        "%zu records, %llu bytes of records; they change %zu payload bytes and %zu "
        "screen cells",
        listing.records.size(), static_cast<unsigned long long>(listing.record_bytes),
        listing.payload_bytes, listing.screen_cells);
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

std::string record_json(const ListedRecord& record, std::size_t number) {
    std::string json =
        formatted("{\"number\": %zu, \"offset\": %llu, \"length\": %u, \"address\": %u, ", number,
                  static_cast<unsigned long long>(record.offset), record.length, record.address);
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
    json += formatted("], \"replaced\": %llu, \"replaced_by\": [",
                      static_cast<unsigned long long>(record.replaced));
    for (std::size_t i = 0; i < record.replaced_by.size(); ++i) {
        json += formatted("%s%zu", i == 0 ? "" : ", ", record.replaced_by[i]);
    }
    return json + "]}";
}

void print_json(const PatchListing& listing, const std::string& file,
                const std::vector<Warning>& warnings, const std::string& error) {
    std::string json = "{\"file\": " + json_string(file) + ", \"records\": [";
    for (std::size_t i = 0; i < listing.records.size(); ++i) {
        json += (i == 0 ? "\n  " : ",\n  ") + record_json(listing.records[i], i + 1);
    }
    json += "],\n \"warnings\": [";
    for (std::size_t i = 0; i < warnings.size(); ++i) {
        const Warning& warning = warnings[i];
        json += (i == 0 ? "\n  " : ",\n  ") + formatted("{\"kind\": \"%s\", ", warning.kind);
        json += warning.record == nullptr
                    ? formatted("\"record\": null, \"offset\": %llu",
                                static_cast<unsigned long long>(listing.end_offset))
                    : formatted("\"record\": %zu, \"offset\": %llu", warning.number,
                                static_cast<unsigned long long>(warning.record->offset));
        json += ", \"text\": " + json_string(warning.text) + "}";
    }
    json += formatted(
        "],\n \"summary\": {\"records\": %zu, \"record_bytes\": %llu, "
        "\"payload_bytes\": %zu, \"screen_cells\": %zu},\n \"error\": ",
        listing.records.size(), static_cast<unsigned long long>(listing.record_bytes),
        listing.payload_bytes, listing.screen_cells);
    json += (error.empty() ? std::string("null") : json_string(error)) + "}\n";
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
    if (refusal) say_refusal(*refusal);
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
        if (not_regular) {
            std::fprintf(stderr, "%s is not a regular file\n", shown.c_str());
        } else {
            std::fprintf(stderr, "cannot open %s for reading\n", shown.c_str());
        }
        return 2;
    }
    static PatchListing listing;
    list_patch_records(in, listing);
    std::fclose(in);  // read only: nothing a close could lose
    if (listing.end == FileEnd::read_error) {
        std::fprintf(stderr, "cannot read %s\n", shown.c_str());
        return 2;
    }
    const bool bad = listing.end == FileEnd::bad_record;
    const std::string error = bad ? bad_record_message(listing, file) : std::string();
    const std::vector<Warning> warnings = warnings_of(listing);
    if (json) {
        print_json(listing, file, warnings, error);
    } else {
        for (std::size_t i = 0; i < listing.records.size(); ++i) {
            std::printf("%s: %s\n", shown.c_str(), record_line(listing.records[i], i + 1).c_str());
        }
        for (const Warning& warning : warnings) {
            std::printf("%s: warning: %s\n", shown.c_str(), warning.text.c_str());
        }
        if (!bad) std::printf("%s: %s\n", shown.c_str(), summary_line(listing).c_str());
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "cannot write standard output\n");
        return 2;
    }
    if (bad) {
        std::fprintf(stderr, "%s\n", shown_name(error).c_str());
        return 1;
    }
    return 0;
}

}  // namespace zolvane
