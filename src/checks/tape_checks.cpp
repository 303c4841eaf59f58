#include "checks/tape_checks.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "checks/faults.hpp"
#include "checks/held_file.hpp"
#include "checks/places.hpp"
#include "layout/byte_order.hpp"
#include "media/tape_image.hpp"
#include "words/printed.hpp"

namespace zolvane {

namespace {

FindingPlace tape_place(std::uint64_t offset) {
    return image_place(ImageKind::tape, offset);
}

constexpr std::size_t kSplitZeros = 12;
// A header mark after the zero bytes, as a new tape file starts.
constexpr std::size_t kSplitMarks = kTapeMarkSize;

// The block in which what lies past the bytes held is read.
constexpr std::size_t kBlockSize = std::size_t{64} * 1024;

// Bytes [at, at + into.size()) of the file: from the bytes held where they
// lie there, else from `in`.
bool bytes_at(std::span<const std::uint8_t> bytes, std::FILE* in, std::uint64_t at,
              std::span<std::uint8_t> into) {
    if (at + into.size() <= bytes.size()) {
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), into.size(), into.begin());
        return true;
    }
    return in != nullptr && read_at(in, at, into);
}

bool warn_of_variant(std::span<const std::uint8_t> bytes, std::uint64_t size, std::FILE* in,
                     Check& warnings) {
    if (size < 4 || (in == nullptr && bytes.size() != size)) return true;
    const std::uint64_t last = size - 4;
    std::array<std::uint8_t, 4> length_bytes{};
    if (!bytes_at(bytes, in, last, length_bytes)) return false;
    const std::uint64_t length = get_le32(length_bytes.data());
    if (length + 2 > size) return true;
    std::array<std::uint8_t, 2> mark{};
    if (!bytes_at(bytes, in, length, mark)) return false;
    if (mark[0] != 'P' || mark[1] != '6') return true;
    add_fault(warnings, [&] {
        const unsigned long long mark_at = length;
        return Fault{tape_place(last),
                     printed("the last four bytes give the length %llu and bytes %llu-%llu are "
                             "\"P6\": readers of the extended tape format take the file for one",
                             mark_at, mark_at, mark_at + 1),
                     length,
                     {}};
    });
    return true;
}

// The runs of zero bytes met so far, byte after byte, across blocks.
struct SplitScan {
    std::uint64_t zeros = 0;      // in the run that goes on at the last byte
    std::uint64_t run_start = 0;  // where that run started
    // A run of kSplitZeros or more that ended, and the marks met since.
    bool after_run = false;
    std::uint64_t ended_start = 0;
    std::uint64_t ended_zeros = 0;
    std::uint64_t marks = 0;
};

void warn_of_split(const SplitScan& scan, Check& warnings) {
    add_fault(warnings, [&] {
        const std::uint64_t end = scan.ended_start + scan.ended_zeros;
        return Fault{tape_place(scan.ended_start),
                     counted(scan.ended_zeros, "zero byte") + ", then ten bytes " +
                         hex_byte(kTapeMarkByte) +
                         printed(" at byte %llu: some readers split the tape there",
                                 static_cast<unsigned long long>(end)),
                     scan.ended_zeros,
                     {}};
    });
}

// `count` zero bytes from `at` on.
void scan_zeros(SplitScan& scan, std::uint64_t at, std::uint64_t count) {
    if (count == 0) return;
    if (scan.zeros == 0) scan.run_start = at;
    scan.zeros += count;
    scan.after_run = false;
}

// The bytes of `block`, which lie from `at` on in the file.
void scan_block(SplitScan& scan, std::span<const std::uint8_t> block, std::uint64_t at,
                Check& warnings) {
    std::size_t i = 0;
    while (i < block.size()) {
        if (block[i] == 0) {
            std::size_t end = i;
            while (end < block.size() && block[end] == 0) ++end;
            scan_zeros(scan, at + i, end - i);
            i = end;
            continue;
        }
        if (scan.zeros >= kSplitZeros) {
            scan.after_run = true;
            scan.ended_start = scan.run_start;
            scan.ended_zeros = scan.zeros;
            scan.marks = 0;
        }
        scan.zeros = 0;
        if (scan.after_run) {
            if (block[i] == kTapeMarkByte) {
                ++scan.marks;
                if (scan.marks == kSplitMarks) {
                    warn_of_split(scan, warnings);
                    scan.after_run = false;
                }
            } else {
                scan.after_run = false;
            }
            ++i;
            continue;
        }
        // Nothing to look for up to the next zero byte.
        const void* zero = std::memchr(block.data() + i, 0, block.size() - i);
        i = zero == nullptr
                ? block.size()
                : static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - block.data());
    }
}

// What lies past the bytes held, to the file's end, a block at a time; a
// hole of a sparse file adds to a run of zero bytes unread.
bool scan_rest(SplitScan& scan, std::uint64_t from, std::uint64_t size, std::FILE* in,
               Check& warnings) {
    static std::array<std::uint8_t, kBlockSize> block;
    std::uint64_t at = from;
    while (at < size) {
        const std::uint64_t data = next_data(in, at, size);
        scan_zeros(scan, at, data - at);
        at = data;
        if (at == size) break;
        const std::uint64_t left = size - at;
        const auto count = static_cast<std::size_t>(left < kBlockSize ? left : kBlockSize);
        const auto into = std::span(block).first(count);
        if (!read_at(in, at, into)) return false;
        scan_block(scan, into, at, warnings);
        at += count;
    }
    return true;
}

}  // namespace

std::optional<Check> tape_warnings(std::span<const std::uint8_t> bytes, std::uint64_t size,
                                   std::FILE* in) {
    Check warnings;
    if (!warn_of_variant(bytes, size, in, warnings)) return std::nullopt;
    SplitScan scan;
    if (bytes.size() > kTapeMarkSize) {
        scan_block(scan, bytes.subspan(kTapeMarkSize), kTapeMarkSize, warnings);
    }
    const std::uint64_t from = bytes.size() > kTapeMarkSize ? bytes.size() : kTapeMarkSize;
    if (in != nullptr && !scan_rest(scan, from, size, in, warnings)) return std::nullopt;
    return warnings;
}

}  // namespace zolvane
