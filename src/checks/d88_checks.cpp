#include "checks/d88_checks.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "checks/faults.hpp"
#include "checks/places.hpp"
#include "layout/byte_order.hpp"
#include "media/d88_image.hpp"
#include "media/field_table.hpp"
#include "words/printed.hpp"

namespace zolvane {

namespace {

FindingPlace d88_place(std::uint64_t offset) {
    return image_place(ImageKind::d88, offset);
}

// What the header of record `k` should hold: its fields put at the record's
// position on the disk.
constexpr SectorHeader expected_sector_header(std::size_t k) {
    SectorHeader header{};
    put_fields(kD88SectorHeaderFields, header, sector_address(k));
    return header;
}

// The track table: each entry the offset of its track's first record, or 0;
// no entry at or past the file's end, though it holds its track's offset
// (a file cut short).
void check_track_table(std::span<const std::uint8_t> bytes, std::uint64_t size, const Field& table,
                       Check& check) {
    std::uint64_t previous_track = 0;
    for (std::size_t entry = 0; entry < table.length / kD88TrackTableEntrySize; ++entry) {
        const std::size_t at = table.offset + kD88TrackTableEntrySize * entry;
        if (at + kD88TrackTableEntrySize > bytes.size()) break;
        const std::uint64_t found = get_le32(bytes.data() + at);
        const std::uint64_t want = table.entry(entry);
        if (found == want && found != 0 && found >= size) {
            // The offset the layout wants, in a file cut short before it.
            add_fault(check, [&] {
                return Fault{d88_place(at),
                             printed("%llu, past the end of the file",
                                     static_cast<unsigned long long>(found)),
                             found,
                             {}};
            });
        } else if (found != want) {
            std::string more;
            if (found != 0 && found >= size) {
                more = ", past the end of the file";
            } else if (want != 0 && entry > 0 && found != 0 && found <= previous_track) {
                more = ", not after the track before it";
            }
            add_fault(check, [&] { return number_fault(d88_place(at), found, want, more); });
        }
        if (want != 0) previous_track = found;
    }
}

// The disk size: the file's own, which a header holds the image's size for.
void check_disk_size(std::span<const std::uint8_t> bytes, std::uint64_t size, const Field& field,
                     Check& check) {
    if (field.offset + field.length > bytes.size()) return;
    const std::uint64_t stated = get_le32(bytes.data() + field.offset);
    if (stated != size) {
        // A header that holds the image's own size is right: the file is
        // what falls short of it, or runs on past it.
        add_fault(check, [&] {
            return Fault{d88_place(field.offset),
                         printed(stated == field.value ? "%llu, but the file is %llu bytes long"
                                                       : "%llu, want the file's size, %llu",
                                 static_cast<unsigned long long>(stated),
                                 static_cast<unsigned long long>(size)),
                         stated, size};
        });
    }
}

void check_sector_header(std::span<const std::uint8_t> held, std::size_t at,
                         const SectorHeader& want, Check& check) {
    const auto number_at = [&](std::size_t i, std::uint64_t found, std::uint64_t wanted) {
        if (found != wanted) {
            add_fault(check, [&] { return number_fault(d88_place(at + i), found, wanted); });
        }
    };
    // The bytes first, then the 16-bit numbers.
    for (const Field& field : kD88SectorHeaderFields) {
        if (field.rule == FieldRule::le16) continue;
        for (std::size_t i = field.offset; i < field.offset + field.length && i < held.size();
             ++i) {
            if (from_sector_position(field)) {  // C, H, R, N: numbers
                number_at(i, held[i], want[i]);
            } else if (held[i] != want[i]) {
                add_fault(check, [&] { return byte_fault(d88_place(at + i), held[i], want[i]); });
            }
        }
    }
    for (const Field& field : kD88SectorHeaderFields) {
        if (field.rule == FieldRule::le16 && held.size() >= field.offset + field.length) {
            number_at(field.offset, get_le16(held.data() + field.offset), field.value);
        }
    }
}

}  // namespace

bool check_d88_field(const Field& field, std::span<const std::uint8_t> bytes, std::uint64_t size,
                     Check& check) {
    switch (field.rule) {
        case FieldRule::le32:
            check_disk_size(bytes, size, field, check);
            return true;
        case FieldRule::le32_table:
            check_track_table(bytes, size, field, check);
            return true;
        default:
            return false;
    }
}

void check_d88_sector_headers(std::span<const std::uint8_t> bytes, std::uint64_t /*size*/,
                              Check& check) {
    // Made when the program is built: made at each run, they took a fifth
    // of a whole verify's instructions.
    static constexpr auto kWantedHeaders = [] {
        std::array<SectorHeader, kDiskSectors> headers{};
        for (std::size_t k = 0; k < headers.size(); ++k) headers[k] = expected_sector_header(k);
        return headers;
    }();
    for (std::size_t k = 0; k < kWantedHeaders.size(); ++k) {
        const std::size_t at = d88_record_offset(k);
        if (at >= bytes.size()) break;
        const auto held = bytes.subspan(at, std::min(kD88SectorHeaderSize, bytes.size() - at));
        const SectorHeader& want = kWantedHeaders[k];
        if (held.size() == want.size() && std::memcmp(held.data(), want.data(), want.size()) == 0) {
            continue;
        }
        check_sector_header(held, at, want, check);
    }
}

}  // namespace zolvane
