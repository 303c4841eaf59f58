#include "checks/tape_checks.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "checks/faults.hpp"
#include "checks/places.hpp"
#include "checks/text.hpp"
#include "media/tape_image.hpp"

namespace zolvane {

namespace {

// The header as the format has it, written out here rather than taken from
// the writer, so that a writer's slip shows.
constexpr std::array<std::uint8_t, 16> kHeader = {0xD3, 0xD3, 0xD3, 0xD3, 0xD3, 0xD3, 0xD3, 0xD3,
                                                  0xD3, 0xD3, 'M',  'A',  'I',  'N',  0x00, 0x00};
static_assert(kHeader.size() == kTapeHeaderSize);

constexpr std::size_t kSplitZeros = 12;
constexpr std::size_t kSplitMarks = 10;
constexpr std::uint8_t kMarkByte = 0xD3;

std::uint64_t le32_at(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint64_t{bytes[at]} | std::uint64_t{bytes[at + 1]} << 8 |
           std::uint64_t{bytes[at + 2]} << 16 | std::uint64_t{bytes[at + 3]} << 24;
}

void warn_of_variant(std::span<const std::uint8_t> bytes, std::uint64_t size, Check& warnings) {
    if (bytes.size() != size || size < 4) return;
    const std::size_t last = bytes.size() - 4;
    const std::uint64_t length = le32_at(bytes, last);
    if (length + 2 > size) return;
    const auto mark = static_cast<std::size_t>(length);  // within the bytes held
    if (bytes[mark] != 'P' || bytes[mark + 1] != '6') return;
    add_fault(warnings, [&] {
        return Fault{tape_place(last),
                     printed("the last four bytes give the length %zu and bytes %zu-%zu are "
                             "\"P6\": readers of the extended tape format take the file for one",
                             mark, mark, mark + 1),
                     length,
                     {}};
    });
}

void warn_of_splits(std::span<const std::uint8_t> bytes, Check& warnings) {
    const std::size_t size = bytes.size();
    std::size_t at = kTapeMarkSize;
    while (at < size) {
        const void* zero = std::memchr(bytes.data() + at, 0, size - at);
        if (zero == nullptr) return;
        const std::size_t start =
            static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - bytes.data());
        std::size_t end = start;
        while (end < size && bytes[end] == 0) ++end;
        if (end - start >= kSplitZeros && size - end >= kSplitMarks &&
            std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(end),
                        bytes.begin() + static_cast<std::ptrdiff_t>(end + kSplitMarks),
                        [](std::uint8_t byte) { return byte == kMarkByte; })) {
            add_fault(warnings, [&] {
                return Fault{tape_place(start),
                             counted(end - start, "zero byte") +
                                 printed(", then ten bytes 0xD3 at byte %llu: some readers split "
                                         "the tape there",
                                         static_cast<unsigned long long>(end)),
                             end - start,
                             {}};
            });
        }
        at = end;
    }
}

}  // namespace

Check check_tape_structure(std::span<const std::uint8_t> bytes, std::uint64_t size) {
    Check check;
    if (size != kTapeImageSize) add_fault(check, [&] { return size_fault(size, kTapeImageSize); });
    for (std::size_t i = 0; i < kHeader.size() && i < bytes.size(); ++i) {
        if (bytes[i] != kHeader[i]) {
            add_fault(check, [&] { return byte_fault(tape_place(i), bytes[i], kHeader[i]); });
        }
    }
    return check;
}

Check tape_warnings(std::span<const std::uint8_t> bytes, std::uint64_t size) {
    Check warnings;
    warn_of_variant(bytes, size, warnings);
    warn_of_splits(bytes, warnings);
    return warnings;
}

}  // namespace zolvane
