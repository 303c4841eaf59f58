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

void check_header(std::span<const std::uint8_t> bytes, std::uint64_t size, D88Structure& result) {
    Check& check = result.check;
    const auto held = [&](std::size_t at, std::size_t count) { return at + count <= bytes.size(); };
    const auto must_be = [&](std::size_t at, std::uint8_t want) {
        if (held(at, 1) && bytes[at] != want) {
            add_fault(check, [&] { return byte_fault(d88_place(at), bytes[at], want); });
        }
    };
    // A field of one byte that the user may set to its tolerated value.
    const auto check_tolerating = [&](const Field& field) {
        if (!held(field.offset, 1)) return;
        const std::uint8_t flag = bytes[field.offset];
        result.write_protected = tolerated_value(field, flag);
        if (flag != field.value && !tolerated_value(field, flag)) {
            add_fault(check, [&] {
                return Fault{d88_place(field.offset),
                             hex_byte(flag) + ", want " +
                                 hex_byte(static_cast<std::uint8_t>(field.value)) + ", or " +
                                 hex_byte(static_cast<std::uint8_t>(field.tolerated)) + " (" +
                                 field.tolerated_words + ")",
                             flag,
                             {}};
            });
        }
    };
    const auto check_disk_size = [&](const Field& field) {
        if (!held(field.offset, field.length)) return;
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
    };
    for (const Field& field : kD88HeaderFields) {
        switch (field.rule) {
            case FieldRule::fill:
                if (field.tolerated_words != nullptr) {
                    check_tolerating(field);
                    break;
                }
                // The user's bytes are passed over: a disk name's but its end.
                for (std::size_t at = field.offset + field.free_length;
                     at < field.offset + field.length; ++at) {
                    must_be(at, static_cast<std::uint8_t>(field.value));
                }
                break;
            case FieldRule::le32:
                check_disk_size(field);
                break;
            case FieldRule::le32_table:
                check_track_table(bytes, size, field, check);
                break;
            default:
                break;  // a D88 header has no other fields
        }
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

D88Structure check_d88_structure(std::span<const std::uint8_t> bytes, std::uint64_t size) {
    D88Structure result{{}, false};
    if (size != kD88ImageSize) {
        add_fault(result.check, [&] { return size_fault(size, kD88ImageSize); });
    }
    check_header(bytes, size, result);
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
        check_sector_header(held, at, want, result.check);
    }
    return result;
}

}  // namespace zolvane
