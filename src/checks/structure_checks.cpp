/*
 * Checks the start of an image file, field by field, against its format's table and gathers what
 * differs as faults of one check. The size is judged first, then the fields in table order, each
 * offered to the format's own check before the shared rule for its kind, and last comes the
 * format's own check of the structure. The shared rules look just at bytes that are held, so they
 * give no fault for what a short file lacks; the size fault tells of that.
 */
#include "checks/structure_checks.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "checks/faults.hpp"
#include "checks/own_checks.hpp"
#include "checks/places.hpp"
#include "layout/byte_order.hpp"
#include "words/printed.hpp"

namespace zolvane {

namespace {

// Bytes [from, end) of `field`, as far as they are held, each its byte.
void check_filled(ImageKind kind, std::span<const std::uint8_t> bytes, const Field& field,
                  std::size_t from, Check& check) {
    const auto want = static_cast<std::uint8_t>(field.value);
    std::array<std::uint8_t, kSectorSize> filled{};
    filled.fill(want);
    // When few bytes are held, or the user's bytes take up the whole field, `from` is not below
    // this end and nothing is compared.
    const std::size_t end = std::min(field.offset + field.length, bytes.size());
    // A sector's worth at a time: a long fill is mostly right.
    for (std::size_t run = from; run < end; run += kSectorSize) {
        // The last run may be shorter: with sectors of 256 bytes, a fill of 600 is compared as
        // 256, 256 and 88.
        const std::size_t count = std::min(kSectorSize, end - run);
        if (std::memcmp(bytes.data() + run, filled.data(), count) == 0) continue;
        for (std::size_t i = run; i < run + count; ++i) {
            if (bytes[i] != want) {
                // add_fault() calls the lambda, if at all, before it returns, so capturing the
                // loop's `i` by reference holds. Faults past the listed ones are still counted.
                add_fault(check, [&] { return byte_fault(image_place(kind, i), bytes[i], want); });
            }
        }
    }
}

// A field of one byte that the user may set to its tolerated value.
void check_tolerating(ImageKind kind, std::span<const std::uint8_t> bytes, const Field& field,
                      ImageStructure& result) {
    // A byte that is not held gives no fault, and users_value stays false.
    if (field.offset >= bytes.size()) return;
    const std::uint8_t flag = bytes[field.offset];
    result.users_value = tolerated_value(field, flag);
    if (flag != field.value && !tolerated_value(field, flag)) {
        add_fault(result.check, [&] {
            // The expected number is left empty, as either of two values would do; the text names
            // both.
            return Fault{image_place(kind, field.offset),
                         hex_byte(flag) + ", want " +
                             hex_byte(static_cast<std::uint8_t>(field.value)) + ", or " +
                             hex_byte(static_cast<std::uint8_t>(field.tolerated)) + " (" +
                             field.tolerated_words + ")",
                         flag,
                         {}};
        });
    }
}

void check_text(ImageKind kind, std::span<const std::uint8_t> bytes, const Field& field,
                Check& check) {
    // The text is indexed from the field's start, so it must reach as far as the field's length.
    const std::size_t end = std::min(field.offset + field.length, bytes.size());
    for (std::size_t i = field.offset; i < end; ++i) {
        const auto want = static_cast<std::uint8_t>(field.text[i - field.offset]);
        if (bytes[i] != want) {
            add_fault(check, [&] { return byte_fault(image_place(kind, i), bytes[i], want); });
        }
    }
}

// A little-endian number of the field's length, where it is held whole.
void check_number(ImageKind kind, std::span<const std::uint8_t> bytes, const Field& field,
                  Check& check) {
    // A number cut off by the end of the held bytes is not judged at all, since its missing bytes
    // cannot be read.
    if (field.offset + field.length > bytes.size()) return;
    // Any length but 2 is read as four bytes, so such a field must be 4 long for the bound above
    // to cover the read.
    const std::uint64_t found = field.length == 2 ? get_le16(bytes.data() + field.offset)
                                                  : get_le32(bytes.data() + field.offset);
    if (found != field.value) {
        add_fault(check, [&] {
            // One fault stands for the whole number, placed at its first byte whichever byte is
            // wrong.
            return number_fault(image_place(kind, field.offset), found, field.value);
        });
    }
}

// A table of little-endian numbers, entry by entry, where each is held.
void check_table(ImageKind kind, std::span<const std::uint8_t> bytes, const Field& field,
                 Check& check) {
    for (std::size_t at = field.offset; at < field.offset + field.length; at += 4) {
        // Entries held whole before this point have been compared; the first one cut short ends
        // the table.
        if (at + 4 > bytes.size()) break;
        const std::uint64_t found = get_le32(bytes.data() + at);
        // The entry's number comes from its distance to the table's start: in a table at 32, the
        // number at 40 is entry 2.
        const std::uint64_t want = field.entry((at - field.offset) / 4);
        if (found != want) {
            add_fault(check, [&] { return number_fault(image_place(kind, at), found, want); });
        }
    }
}

void check_field(ImageKind kind, std::span<const std::uint8_t> bytes, const Field& field,
                 ImageStructure& result) {
    switch (field.rule) {
        case FieldRule::fill:
            // A field with a tolerated value is judged by its first byte alone, so it has to be
            // one byte long.
            if (field.tolerated_words != nullptr) {
                check_tolerating(kind, bytes, field, result);
            } else {
                // The user's bytes are passed over: a disk name's but its end.
                check_filled(kind, bytes, field, field.offset + field.free_length, result.check);
            }
            break;
        case FieldRule::text:
            check_text(kind, bytes, field, result.check);
            break;
        case FieldRule::le16:
        case FieldRule::le32:
            check_number(kind, bytes, field, result.check);
            break;
        case FieldRule::le32_table:
            check_table(kind, bytes, field, result.check);
            break;
        // Fields under these rules are passed over here, whatever they hold.
        case FieldRule::loader:  // what the loader gave it
        case FieldRule::track:   // a sector header's, of its own sector
        case FieldRule::head:
        case FieldRule::record:
        case FieldRule::size_code:
            break;
    }
}

}  // namespace

ImageStructure check_structure(ImageKind kind, std::span<const std::uint8_t> bytes,
                               std::uint64_t size) {
    const ImageFormat& format = image_format(kind);
    const OwnChecks* own = own_checks(kind);
    ImageStructure result;
    if (size != format.size) {
        add_fault(result.check, [&] { return size_fault(size, format.size); });
    }
    for (const Field& field : format.fields) {
        // True from the format's own check means that it has judged the field, so the shared rule
        // must not run too, or the same bytes could be counted twice. Both the record of own
        // checks and its functions may be null.
        if (own != nullptr && own->field != nullptr &&
            own->field(field, bytes, size, result.check)) {
            continue;
        }
        check_field(kind, bytes, field, result);
    }
    // Runs last, so its faults follow those of the size and fields, and when many were found
    // before they may be counted but not listed.
    if (own != nullptr && own->structure != nullptr) own->structure(bytes, size, result.check);
    return result;
}

}  // namespace zolvane
