// The fixed fields of an image's header as a table: each field's name as a
// user reads it, its place, and the value or the rule it holds. Writers
// compose their headers from such a table; a checker can check against it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "layout/byte_order.hpp"
#include "layout/disk_geometry.hpp"

namespace zolvane {

enum class FieldRule {
    fill,        // every byte is `value`
    text,        // the characters of `text`, one a byte
    le16,        // the number `value`, little-endian
    le32,        // the number `value`, little-endian
    le32_table,  // 4-byte little-endian entries, entry i being `entry(i)`
    track,       // the low byte of the sector's C
    head,        // the low byte of the sector's H
    record,      // the low byte of the sector's R
    size_code,   // the low byte of the sector's N
    loader,      // the boot loader's first bytes, at most the field's length, over `value`
};

struct Field {
    const char* name = "";
    std::size_t offset = 0;
    std::size_t length = 0;
    FieldRule rule = FieldRule::fill;
    std::uint32_t value = 0;
    const char* text = nullptr;
    std::uint32_t (*entry)(std::size_t index) = nullptr;
    // A value beside the writer's that is the user's to set, not a fault
    // (write protect 0x10), with its words; none where `tolerated_words` is
    // null.
    std::uint32_t tolerated = 0;
    const char* tolerated_words = nullptr;
    // The bytes from the field's start that are the user's to fill and that
    // a checker passes over (a disk name's, all but the last, which ends it).
    std::size_t free_length = 0;
};

// Whether `value` in `field` is the user's choice, not a fault.
constexpr bool tolerated_value(const Field& field, std::uint32_t value) {
    return field.tolerated_words != nullptr && value == field.tolerated;
}

// Whether the field takes its value from the sector whose header it is in.
constexpr bool from_sector_position(const Field& field) {
    return field.rule == FieldRule::track || field.rule == FieldRule::head ||
           field.rule == FieldRule::record || field.rule == FieldRule::size_code;
}

constexpr std::size_t text_length(const char* text) {
    std::size_t length = 0;
    while (text[length] != '\0') ++length;
    return length;
}

// Whether the length of `field` is one its rule can fill.
constexpr bool length_fits_rule(const Field& field) {
    switch (field.rule) {
        case FieldRule::fill:
        case FieldRule::loader:
            return field.length > 0 && field.value <= 0xFF;
        case FieldRule::text:
            return field.text != nullptr && text_length(field.text) == field.length;
        case FieldRule::le16:
            return field.length == 2 && field.value <= 0xFFFF;
        case FieldRule::le32:
            return field.length == 4;
        case FieldRule::le32_table:
            return field.entry != nullptr && field.length > 0 && field.length % 4 == 0;
        case FieldRule::track:
        case FieldRule::head:
        case FieldRule::record:
        case FieldRule::size_code:
            return field.length == 1;
    }
    return false;
}

// For the compile-time checks: the fields stand in order of their offsets
// from offset 0, each where the one before it ends, with no gap and no
// overlap, each of a length its rule fills, a tolerated value only in a
// field of one byte, and together `size` bytes long.
constexpr bool fields_tile(std::span<const Field> fields, std::size_t size) {
    std::size_t end = 0;
    for (const Field& field : fields) {
        if (field.offset != end || !length_fits_rule(field) || field.free_length >= field.length ||
            (field.tolerated_words != nullptr && field.length != 1)) {
            return false;
        }
        end += field.length;
    }
    return end == size;
}

// The field that byte `offset` of the region lies in; `offset` is below the
// region's size, and the fields tile it.
constexpr const Field& field_at(std::span<const Field> fields, std::size_t offset) {
    std::size_t i = 0;
    while (offset >= fields[i].offset + fields[i].length) ++i;
    return fields[i];
}

// The first field of `fields` named `name`; only in constant expressions,
// where a name not in the table does not compile.
constexpr const Field& field_named(std::span<const Field> fields, std::string_view name) {
    std::size_t i = 0;
    while (fields[i].name != name) ++i;
    return fields[i];
}

// Puts `field` into `region` at the field's offset; the rules of a sector
// header take their numbers from `sector`.
constexpr void put_field(const Field& field, std::span<std::uint8_t> region,
                         const SectorAddress& sector) {
    const auto bytes = region.subspan(field.offset, field.length);
    const auto low_byte = [](std::int32_t number) { return static_cast<std::uint8_t>(number); };
    switch (field.rule) {
        case FieldRule::fill:
        case FieldRule::loader:  // read over it by the writer
            std::ranges::fill(bytes, static_cast<std::uint8_t>(field.value));
            break;
        case FieldRule::text:
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                bytes[i] = static_cast<std::uint8_t>(field.text[i]);
            }
            break;
        case FieldRule::le16:
            put_le16(bytes, 0, static_cast<std::uint16_t>(field.value));
            break;
        case FieldRule::le32:
            put_le32(bytes, 0, field.value);
            break;
        case FieldRule::le32_table:
            for (std::size_t i = 0; i < bytes.size() / 4; ++i)
                put_le32(bytes, 4 * i, field.entry(i));
            break;
        case FieldRule::track:
            bytes[0] = low_byte(sector.track);
            break;
        case FieldRule::head:
            bytes[0] = low_byte(sector.head);
            break;
        case FieldRule::record:
            bytes[0] = low_byte(sector.record);
            break;
        case FieldRule::size_code:
            bytes[0] = low_byte(sector.size_code);
            break;
    }
}

// Puts every field of `fields` into `region`.
constexpr void put_fields(std::span<const Field> fields, std::span<std::uint8_t> region,
                          const SectorAddress& sector) {
    for (const Field& field : fields) put_field(field, region, sector);
}

}  // namespace zolvane
